// The documents the editor has opened, as it has them: their text (UTF-16), version and lines,
// changed by whole texts or by ranges (incremental synchronisation) in any position encoding.
// Qt Core only.
#pragma once

#include <QString>
#include <map>
#include <optional>

#include "cli/lsp/positions.h"

namespace morv::cli::lsp {

struct TextDocument {
    QString uri;
    qint64 version = 0;
    QString text;
    LineIndex lines;
    // False for a document that is no text to check (a .docx or .odt the editor opened as
    // bytes); such a document is kept, never checked.
    bool checkable = true;
};

// One change of textDocument/didChange: a range replaced, or the whole text when it has none.
struct ContentChange {
    std::optional<Position> start;
    std::optional<Position> end;
    QString text;
};

// What a change did, in UTF-16 units of the text before and after it.
struct UnitEdit {
    qsizetype start = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;
};

// Whether a document of this name and text is checked: not a word processor's file, whose bytes
// are no text (.docx, .odt, .fodt by name, or a zip package's first bytes).
bool IsCheckable(const QString& uri, const QString& text);

class DocumentStore {
public:
    TextDocument& Open(const QString& uri, qint64 version, QString text);
    void Close(const QString& uri);
    TextDocument* Find(const QString& uri);

    // Applies `change` to `document`; nullopt (and the document unchanged) when its range is
    // malformed. A range that runs backwards is taken from its earlier end.
    static std::optional<UnitEdit> Apply(TextDocument& document, const ContentChange& change,
                                         PositionEncoding encoding);

    const std::map<QString, TextDocument>& Documents() const { return documents_; }

private:
    std::map<QString, TextDocument> documents_;
};

}  // namespace morv::cli::lsp
