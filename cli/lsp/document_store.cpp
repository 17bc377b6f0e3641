/*
 * Keeps the editor's open documents by URI, each with its text, version, line index and whether it
 * is checked at all, and applies didChange changes to them. Apply reports each change as a
 * UnitEdit in UTF-16 units of the text, and gives nullopt and leaves the text untouched when a
 * position cannot be resolved.
 */
#include "cli/lsp/document_store.h"

#include <QUrl>
#include <utility>

namespace morv::cli::lsp {

// The suffix is tested on the URI's path, ignoring case. A text that begins with the zip signature
// is refused whatever its name.
bool IsCheckable(const QString& uri, const QString& text) {
    const QString path = QUrl(uri).path();
    for (const char* suffix : {".docx", ".odt", ".fodt", ".doc", ".rtf"}) {
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return false;
    }
    return !text.startsWith(QLatin1String("PK\x03\x04"));
}

TextDocument& DocumentStore::Open(const QString& uri, qint64 version, QString text) {
    // Opening a URI that is already open overwrites its entry in place. checkable is judged before
    // the text is moved in.
    TextDocument& document = documents_[uri];
    document.uri = uri;
    document.version = version;
    document.checkable = IsCheckable(uri, text);
    document.text = std::move(text);
    document.lines.Reset(document.text);
    return document;
}

void DocumentStore::Close(const QString& uri) {
    documents_.erase(uri);
}

TextDocument* DocumentStore::Find(const QString& uri) {
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second;
}

std::optional<UnitEdit> DocumentStore::Apply(TextDocument& document, const ContentChange& change,
                                             PositionEncoding encoding) {
    QString& text = document.text;
    // A change without a full range replaces everything: the edit removes the whole old text from
    // offset 0.
    if (!change.start || !change.end) {
        const UnitEdit edit{0, text.size(), change.text.size()};
        text = change.text;
        document.lines.Reset(text);
        return edit;
    }
    std::optional<qsizetype> from = OffsetOf(text, document.lines, *change.start, encoding);
    std::optional<qsizetype> to = OffsetOf(text, document.lines, *change.end, encoding);
    if (!from || !to)
        return std::nullopt;
    if (*to < *from)
        std::swap(from, to);
    const UnitEdit edit{*from, *to - *from, change.text.size()};
    text.replace(edit.start, edit.removed, change.text);
    // The line index is updated from the edited range rather than rebuilt.
    document.lines.Update(text, edit.start, edit.removed, edit.inserted);
    return edit;
}

}  // namespace morv::cli::lsp
