/*
 * Opens a transcript file by reading its bytes once, decoding them into a Transcript, and taking
 * the stamp and the text outside the body from those same bytes. Progress runs on one scale:
 * reading the file fills the first kFileRead of kWholeWork and decoding fills the rest.
 * OpenTranscript turns running out of memory into a failure message.
 */
#include "documents/opened_transcript.h"

#include <QFileInfo>
#include <new>

#include "documents/read_messages.h"

namespace morv {
namespace {

// As in ReadTranscript: the file read in the first part of the whole, decoded in the rest.
constexpr qint64 kFileRead = kWholeWork * 2 / 5;

TranscriptOpening Open(const QString& path, std::optional<TextEncoding> encoding,
                       const KeepGoing& keepGoing) {
    TranscriptFileReading file = ReadTranscriptFile(path, StepOf(keepGoing, 0, kFileRead));
    if (!file.Succeeded())
        return file.PassOn<OpenedTranscript>();
    const TranscriptFile& read = file.Value();
    TranscriptReading reading = ReadTranscriptBytes(TranscriptFileName(path), read.bytes, encoding,
                                                    StepOf(keepGoing, kFileRead, kWholeWork));
    if (!reading.Succeeded())
        return reading.PassOn<OpenedTranscript>();
    // Decoding has already reported 1000 of 1000; this last ask lets a stop land before
    // ReadTextOutsideBody may parse the bytes again.
    if (!GoOn(keepGoing, kWholeWork, kWholeWork))
        return Stopped{};
    OpenedTranscript opened;
    opened.path = QFileInfo(path).absoluteFilePath();
    opened.transcript = std::move(reading).Value();
    if (read.modified.isValid())
        opened.stamp = StampOfRead(read.bytes, read.modified);
    opened.outside = ReadTextOutsideBody(read.bytes);
    return opened;
}

}  // namespace

TranscriptOpening OpenTranscript(const QString& path, std::optional<TextEncoding> encoding,
                                 const KeepGoing& keepGoing) {
    try {
        return Open(path, encoding, keepGoing);
    } catch (const std::bad_alloc&) {
        return Failure{OutOfMemoryMessage(TranscriptFileName(path))};
    }
}

}  // namespace morv
