// Transcript files: what a file on disk holds, turned into the text the source pane shows, and
// that text written back. Qt Core only; no widgets.
//
// Reading never throws and never changes anything: it gives either the transcript or a message
// for the user (Russian, naming the file). The pane's text has its paragraphs joined by CR LF,
// the way the source pane hands it to the checks.
//
// Saving is atomic: a failed save leaves the old file as it was and says why.
#pragma once

#include <QString>
#include <optional>

namespace morv {

enum class TranscriptFormat { PlainText, Docx, Odt };

enum class TextEncoding { Utf8, Utf8WithBom };

enum class LineEnding { CrLf, Lf, Cr };

// How a plain-text file stored its text, so that a save writes it back the same way.
struct TextLayout {
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnding lineEnding = LineEnding::CrLf;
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

// Whether every character of `paneText` can be stored in `encoding`.
bool CanStoreIn(const QString& paneText, TextEncoding encoding);

// Writes `paneText` (paragraphs joined by CR LF) as plain text in `layout`. Returns an empty
// string on success, otherwise a message for the user.
QString SaveTranscriptText(const QString& path, const QString& paneText, TextLayout layout);

// Writes `paneText` as an OpenDocument text, one paragraph per line of the pane.
QString SaveTranscriptOdt(const QString& path, const QString& paneText);

}  // namespace morv
