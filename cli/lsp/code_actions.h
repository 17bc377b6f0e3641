// The actions the editor offers on a finding (textDocument/codeAction): for a mark without a
// partner its fixes, in rank order, as quick fixes (the first preferred only when it is
// confident: the same insertions and deletions as SARIF's fixes); for any finding "Не ошибка",
// a command the server remembers the mark by; and "fix all" (source.fixAll), every confident
// fix of the document at once (confident_fixes.h), offered when asked for by its kind or beside
// a confident quick fix. Qt Core only.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "cli/lsp/document_check.h"
#include "cli/lsp/document_store.h"
#include "cli/lsp/positions.h"

namespace morv::cli::lsp {

// The command of "Не ошибка"; its arguments: the document's URI and the finding's key.
inline const QString kNotAnErrorCommand = QStringLiteral("morv.notAnError");

struct ActionRequest {
    qsizetype start = 0;  // the range asked about, in the document's units
    qsizetype end = 0;
    QStringList keys;  // of the diagnostics the editor sends along (their data.key)
    // CodeActionKinds asked for (context.only); empty for every kind.
    QStringList only;
};

// The actions for `request`, findings `shown` (those not marked "not an error").
QJsonArray CodeActions(const TextDocument& document,
                       const std::vector<const DocumentFinding*>& shown,
                       const ActionRequest& request, PositionEncoding encoding);

}  // namespace morv::cli::lsp
