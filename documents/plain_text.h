// Plain text: a .txt file's bytes to the pane's text and back, in the file's own encoding and
// line ends.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "documents/transcript_file.h"

namespace morv {

struct DecodedText {
    QString text;  // paragraphs joined by CR LF
    TextLayout layout;
};

// Decodes any bytes. Every line end (CR LF, lone CR or LF, U+2029) becomes CR LF; the layout
// remembers the encoding and the first line end. Text that is neither marked nor UTF-8 is read
// in the Cyrillic code page the detector names, Windows-1251 when it names none of them.
DecodedText DecodePlainText(const QByteArray& bytes);

// The bytes of `paneText` in `layout` (see SaveTranscriptText); nullopt when some character
// cannot be stored in the encoding.
std::optional<QByteArray> EncodePlainText(const QString& paneText, TextLayout layout);

}  // namespace morv
