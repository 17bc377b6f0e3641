// Transcript files: what a file on disk holds, turned into the text the source pane shows, and
// that text written back. Qt Core only; no widgets.
//
// Read: plain text (.txt: UTF-8 with or without a byte-order mark, UTF-16 with a mark, or a
// single-byte Cyrillic code page found by an encoding detector), Word documents (.docx) and
// OpenDocument texts (.odt). The format is told by the file's contents, not by its name: a
// zip archive is read as a document, anything else that is text as plain text.
//
// Reading never throws and never changes anything: it gives either the transcript or a message
// for the user (Russian, naming the file). The pane's text has its paragraphs joined by CR LF,
// the way the source pane hands it to the checks. A line break inside a document's paragraph
// (Shift+Enter in a word processor) becomes U+2028, which the pane shows as a line break within
// the same paragraph, so that a speaker's turn stays one paragraph. Limits: 512 MB of file, or
// of a document's text once unpacked.
//
// Saving is atomic (a new file is renamed over the old one, which keeps its permissions): a
// failed save leaves the old file as it was and says why.
#pragma once

#include <QString>
#include <optional>

namespace morv {

enum class TranscriptFormat { PlainText, Docx, Odt };

// A plain-text file's encoding. The UTF-16 ones always start with a byte-order mark.
enum class TextEncoding {
    Utf8,
    Utf8WithBom,
    Utf16LE,
    Utf16BE,
    Windows1251,
    Koi8R,
    Ibm866,  // DOS
    Iso8859_5,
};

enum class LineEnding { CrLf, Lf, Cr };

// How a plain-text file stored its text, so that a save writes it back the same way.
struct TextLayout {
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnding lineEnding = LineEnding::CrLf;  // the first line end in the file
};

struct Transcript {
    QString text;  // paragraphs joined by CR LF
    TranscriptFormat format = TranscriptFormat::PlainText;
    TextLayout layout;  // what a plain-text file had; for other formats, what a .txt copy gets
};

struct TranscriptReading {
    std::optional<Transcript> transcript;
    QString error;  // set exactly when transcript is not
    bool ok() const { return transcript.has_value(); }
};

TranscriptReading ReadTranscript(const QString& path);

// The same for bytes already read; `fileName` is what the messages call the file.
TranscriptReading ReadTranscriptBytes(const QString& fileName, const QByteArray& bytes);

// The encoding's usual name for the user, e.g. "Windows-1251".
QString EncodingName(TextEncoding encoding);

// Whether every character of `paneText` can be stored in `encoding` (line breaks always can).
bool CanStoreIn(const QString& paneText, TextEncoding encoding);

// Writes `paneText` (paragraphs joined by CR LF) as plain text in `layout`: every line break
// (CR LF, lone CR or LF, U+2028, U+2029) becomes the layout's line end, and a UTF-8-with-mark
// or UTF-16 file starts with its byte-order mark. Text read from a .txt file and saved unchanged
// gives back the same bytes. Returns an empty string on success, otherwise a message for the
// user (also when some character cannot be stored in the encoding: see CanStoreIn).
QString SaveTranscriptText(const QString& path, const QString& paneText, TextLayout layout);

// Writes `bytes` in place of the file at `path`, the same safe way as the saves above.
QString SaveTranscriptBytes(const QString& path, const QByteArray& bytes);

// Writes `paneText` as an OpenDocument text, one paragraph per line of the pane (U+2028 a line
// break within its paragraph, tabs and runs of spaces kept).
QString SaveTranscriptOdt(const QString& path, const QString& paneText);

}  // namespace morv
