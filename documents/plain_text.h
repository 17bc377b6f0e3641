// Plain text: a .txt file's bytes to the pane's text and back, in the file's own encoding and
// line ends.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "documents/transcript_file.h"
#include "encoding/code_page.h"

namespace morv {

// The line end after each paragraph of a file whose line ends differ, and a fingerprint of
// each paragraph's text, by which a save after edits finds the paragraphs that are still
// there.
struct MixedLineEnds {
    std::vector<LineEnding> ends;           // one per paragraph but the last
    std::vector<std::uint64_t> paragraphs;  // one per paragraph
};

struct DecodedText {
    QString text;  // paragraphs joined by CR LF
    TextLayout layout;
    QList<qsizetype> undecodableLines;  // see Transcript
    // Noted while decoding, so that no one reads the text again for them:
    bool hasCodeUnitZero = false;  // U+0000, which text never holds and binary files do
    bool hasFrameMarks = false;    // U+FDD0 or U+FDD1, which a Qt text document takes for breaks
};

// Decodes any bytes. Every line end (CR LF, CR CR LF, lone CR or LF, U+2029) becomes CR LF and
// the layout remembers each; U+2028 stays as it is. Text that is neither marked nor UTF-8 is
// UTF-16 without its mark where its bytes say so (Utf16OrderWithoutMark in
// encoding/byte_encoding.h), UTF-8 with a few undecodable sequences (see
// encoding/utf8_lenient.h), or else text in the Cyrillic code page its letters read best in
// (encoding/cyrillic_guess.h).
//
// With `encoding` given, the bytes are read in it instead: UTF-8 (a mark at the start makes it
// Utf8WithBom) with U+FFFD for what does not decode, UTF-16 after its mark if there is one
// (without one, the layout says so), or any code page.
DecodedText DecodePlainText(const QByteArray& bytes,
                            std::optional<TextEncoding> encoding = std::nullopt);

// The text encoding that reads a code page.
TextEncoding EncodingOf(CodePage page);

// The bytes of `paneText` in `layout` (see SaveTranscriptText); nullopt when some character
// cannot be stored in the encoding.
std::optional<QByteArray> EncodePlainText(const QString& paneText, const TextLayout& layout);

}  // namespace morv
