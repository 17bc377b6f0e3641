// Transcript files: what a file on disk holds, turned into the text the source pane shows, and
// that text written back. Qt Core only; no widgets.
//
// Read: plain text (.txt: UTF-8 with or without a byte-order mark, UTF-16 with a mark or told
// by its bytes without one, or a single-byte Cyrillic code page told by its letters), Word
// documents (.docx) and OpenDocument texts (.odt). The format is told by the file's contents, not
// by its name: a zip archive is read as a document, anything else that is text as plain text.
//
// Reading never throws and never changes anything: it gives either the transcript or a message
// for the user (Russian, naming the file), or stopped when KeepGoing said so (outcome.h). The
// pane's text has its paragraphs joined by CR LF, the way the source pane hands it to the checks. A
// line break inside a document's paragraph (Shift+Enter in a word processor) becomes U+2028, which
// the pane shows as a line break within the same paragraph, so that a speaker's turn stays one
// paragraph. Limits: 512 MB of file, or of a document's XML once unpacked; a document's text at
// most 16 characters per byte of that XML (at least 16 M and at most 512 M characters), so that a
// few hostile bytes cannot expand into gigabytes. Running out of memory gives a message too, never
// an exception.
//
// Saving is atomic (a new file is renamed over the old one, which keeps its permissions:
// replacing_write.h): a failed save leaves the old file as it was and says why, a full disk
// included. A writable file in a folder the user cannot write to (or cannot rename over it, as
// in someone else's sticky folder), and a file with other hard links, which must all see the
// new text, are rewritten in place instead, by the save policy Morv.ini follows too
// (file_save/replace_file.h).
//
// A long read or save can be watched and stopped: `keepGoing` (keep_going.h) is asked between
// pieces of the file read or written, of a document's unpacked XML, and every few thousand
// elements of it. Decoding or encoding a plain text and laying edits over a document's XML
// each run to their end once begun; keepGoing is asked right before and after them.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "documents/keep_going.h"
#include "file_save/outcome.h"

namespace morv {

enum class TranscriptFormat { PlainText, Docx, Odt };

// A plain-text file's encoding. A UTF-16 file starts with a byte-order mark unless its layout
// says otherwise (TextLayout::withoutByteOrderMark).
enum class TextEncoding {
    Utf8,
    Utf8WithBom,
    Utf16LE,
    Utf16BE,
    Windows1251,
    Koi8R,
    Ibm866,  // DOS
    Iso8859_5,
    MacCyrillic,
};

// Every encoding, in the order a menu offers them (Utf8WithBom is UTF-8 that keeps its mark).
std::vector<TextEncoding> TextEncodings();

// CrCrLf is one line end, as some Windows programs write CR LF again after a CR LF; the pane
// shows it as one paragraph break. ParagraphSeparator is U+2029.
enum class LineEnding { CrLf, Lf, Cr, CrCrLf, ParagraphSeparator };

struct MixedLineEnds;  // plain_text.h

// How a plain-text file stored its text, so that a save writes it back the same way: its
// encoding and each paragraph's own line end.
struct TextLayout {
    TextLayout() = default;
    TextLayout(TextEncoding encoding, LineEnding lineEnding,
               std::shared_ptr<const MixedLineEnds> mixedLineEnds = nullptr)
        : encoding(encoding), lineEnding(lineEnding), mixedLineEnds(std::move(mixedLineEnds)) {}

    TextEncoding encoding = TextEncoding::Utf8;
    LineEnding lineEnding = LineEnding::CrLf;  // the first line end in the file
    // UTF-16 that had no byte-order mark, and is written back without one.
    bool withoutByteOrderMark = false;
    // Set when the file's line ends are not all `lineEnding`: which paragraph ended how.
    std::shared_ptr<const MixedLineEnds> mixedLineEnds;
};

struct Transcript {
    QString text;  // paragraphs joined by CR LF
    TranscriptFormat format = TranscriptFormat::PlainText;
    TextLayout layout;  // what a plain-text file had; for other formats, what a .txt copy gets
    // Why the text cannot be written back into this file, so that only Save As may save it
    // (a .docx whose body is an imported HTML page); empty when nothing stands in the way.
    QString saveAsOnlyReason;
    // The pane's lines (paragraphs, from 1, each once, in order) that show U+FFFD for bytes of
    // a UTF-8 file that did not decode. Saving writes U+FFFD in their place.
    QList<qsizetype> undecodableLines;
    // Known while reading that every paragraph break is CR LF and nothing else would start a
    // paragraph in a text pane (checks/pane_text.h), so that no one scans the text for it
    // again; false when not known.
    bool inPaneForm = false;
};

// The transcript, or a message for the user (Russian, naming the file), or stopped.
using TranscriptReading = Outcome<Transcript, QString>;

// A transcript file's bytes, read whole once (the reading's first step).
struct TranscriptFile {
    QByteArray bytes;
    // When the file was last modified, as it was opened; invalid when its name cannot be looked
    // up again (see native_file_names.h).
    QDateTime modified;
};
using TranscriptFileReading = Outcome<TranscriptFile, QString>;
TranscriptFileReading ReadTranscriptFile(const QString& path, const KeepGoing& keepGoing = {});

// What the messages call the file at `path`: its name, or the path when it has none.
QString TranscriptFileName(const QString& path);

// With `encoding` given, a plain-text file is read in that encoding instead of the one its
// bytes suggest (see DecodePlainText); documents are read as always.
TranscriptReading ReadTranscript(const QString& path,
                                 std::optional<TextEncoding> encoding = std::nullopt,
                                 const KeepGoing& keepGoing = {});

// The same for bytes already read; `fileName` is what the messages call the file.
TranscriptReading ReadTranscriptBytes(const QString& fileName, const QByteArray& bytes,
                                      std::optional<TextEncoding> encoding = std::nullopt,
                                      const KeepGoing& keepGoing = {});

// The encoding's usual name for the user, e.g. "Windows-1251".
QString EncodingName(TextEncoding encoding);

// Whether every character of `paneText` can be stored in `encoding` (line breaks always can).
bool CanStoreIn(const QString& paneText, TextEncoding encoding);

// Writes `paneText` (paragraphs joined by CR LF, lone CR or LF, or U+2029) as plain text in
// `layout`, and a UTF-8-with-mark or UTF-16 file starts with its byte-order mark (UTF-16 not
// when the layout is withoutByteOrderMark).
//
// Each paragraph break gets a line end from the layout: its paragraph's own where the file's
// line ends were mixed, otherwise the layout's one. After edits the paragraphs before and
// after the edited ones are matched by their text and keep theirs; the breaks between edited
// paragraphs take, in order, the line ends that were there, and any more the last of those
// (the one of the paragraph the user split). U+2028 stays U+2028, except in a code page,
// which has no such character: there it becomes a line end like a paragraph break.
//
// Text read from a .txt file and saved unchanged gives back the same bytes, whatever its line
// ends, except for bytes a UTF-8 file held that did not decode (Transcript::undecodableLines).
// A failure's message is for the user (also when some character cannot be stored in the
// encoding: see CanStoreIn).
//
// The saves below likewise. A save that `keepGoing` stopped leaves the file as it was, and no
// temporary file behind, and is stopped, with nothing to tell.
using TranscriptSaving = Outcome<void, QString>;
TranscriptSaving SaveTranscriptText(const QString& path, const QString& paneText,
                                    const TextLayout& layout, const KeepGoing& keepGoing = {});

// Writes `bytes` in place of the file at `path`, the same safe way as the saves above.
TranscriptSaving SaveTranscriptBytes(const QString& path, const QByteArray& bytes,
                                     const KeepGoing& keepGoing = {});

// Writes `paneText` as an OpenDocument text, one paragraph per line of the pane (U+2028 a line
// break within its paragraph, tabs and runs of spaces kept).
TranscriptSaving SaveTranscriptOdt(const QString& path, const QString& paneText,
                                   const KeepGoing& keepGoing = {});

// How many saves of this process are rewriting a file in place at this moment (a writable file
// in a folder closed to the user, a file with other hard links): such a save asks keepGoing no
// more, and a program that ended under it would leave the file half-written.
int SavesRewritingInPlace();

}  // namespace morv
