// A document's findings as the protocol's diagnostics (textDocument/publishDiagnostics): each
// a warning from source "morv" whose range is the mark, whose code names its kind and whose
// message is the one morv-check prints (for a mark without a partner, the places of its fixes
// as the editor counts lines and characters, both from 1). Qt Core only.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <vector>

#include "cli/lsp/document_check.h"
#include "cli/lsp/document_store.h"
#include "cli/lsp/positions.h"

namespace morv::cli::lsp {

// The places of a document's offsets, looked up once for many offsets.
class Places {
public:
    Places(const TextDocument& document, PositionEncoding encoding, std::vector<qsizetype> offsets);
    PositionWalker::Place At(qsizetype offset) const;
    QJsonObject Range(qsizetype start, qsizetype end) const;

private:
    std::vector<qsizetype> offsets_;  // ascending, each once
    std::vector<PositionWalker::Place> places_;
};

// Every offset the diagnostics of `findings` name: the marks' ends and the fixes'.
std::vector<qsizetype> OffsetsOf(const std::vector<const DocumentFinding*>& findings);

QJsonObject Diagnostic(const DocumentFinding& finding, const Places& places);

// The findings not marked "not an error" (by key, `suppressed`).
std::vector<const DocumentFinding*> Shown(const std::vector<DocumentFinding>& findings,
                                          const QSet<QString>& suppressed);

// The params of textDocument/publishDiagnostics.
QJsonObject PublishParams(const TextDocument& document, qint64 version,
                          const std::vector<const DocumentFinding*>& findings,
                          PositionEncoding encoding);

}  // namespace morv::cli::lsp
