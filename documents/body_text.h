// The body text of a word-processor document's XML, paragraph by paragraph, as the source pane
// takes it: paragraphs joined by CR LF, a line break inside a paragraph as U+2028, a tab as a
// tab. Table cells give a paragraph each; text in frames, drawings, footnotes and comments is
// left out, and so is text formatted as hidden (hidden_text.h); of tracked changes, insertions
// are kept and deletions left out. The text is bounded by the size of the XML (TextLimitFor in
// paragraph_builder.h): a longer one is not read.
#pragma once

#include <QByteArray>
#include <QString>

#include "documents/keep_going.h"
#include "file_save/outcome.h"

namespace morv {

// Why a body was not read; its reader words it for the user.
enum class BodyFaultKind {
    kMalformed,  // not well-formed XML: line and column say where
    kNotText,    // well-formed, but its root is not the word processor's document
    kTooLong,    // the text would pass textLimit characters (paragraph_builder.h)
};

struct BodyFault {
    BodyFaultKind kind = BodyFaultKind::kMalformed;
    qint64 line = 0;  // kMalformed: where the reader gave up
    qint64 column = 0;
    qsizetype textLimit = 0;  // kTooLong: the bound the text would have passed

    friend bool operator==(const BodyFault&, const BodyFault&) = default;
};

// The body's text, or why not, or stopped when keepGoing said no (then nothing was read).
using BodyText = Outcome<QString, BodyFault>;

// Both readers ask `keepGoing` every few thousand elements or pieces of text, with how many
// bytes of the XML they have read (a text node the XML reader hands over in one piece is read
// to its end first).

// word/document.xml (or wherever the package puts the main part) of a .docx; both the usual
// and the strict WordprocessingML namespaces.
BodyText ReadDocxBody(const QByteArray& documentXml, const KeepGoing& keepGoing = {});

// content.xml of an .odt (or a whole flat .fodt document).
BodyText ReadOdtBody(const QByteArray& contentXml, const KeepGoing& keepGoing = {});

}  // namespace morv
