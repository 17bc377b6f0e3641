/*
 * Turns one command-line argument into transcript text. A named file goes through the document
 * reader, with its outside-body text only when asked for. Standard input is read raw, capped in
 * size, decoded as UTF-8 and never counted as pane form.
 */
#include "cli/transcript_input.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

#include "documents/transcript_file.h"
#include "documents/zip_archive.h"

namespace morv::cli {

InputReading ReadInput(const QString& argument, bool withOutside) {
    if (!IsStandardInput(argument)) {
        const TranscriptFileReading file = ReadTranscriptFile(argument);
        if (!file.Succeeded())
            return file.PassOn<TranscriptInput>();
        const QByteArray& bytes = file.Value().bytes;
        TranscriptReading reading = ReadTranscriptBytes(TranscriptFileName(argument), bytes);
        if (!reading.Succeeded())
            return reading.PassOn<TranscriptInput>();
        Transcript& transcript = reading.Value();
        TranscriptInput input{std::move(transcript.text), transcript.inPaneForm, {}};
        if (withOutside)
            input.outside = ReadTextOutsideBody(bytes);
        return input;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        return Failure{
            QStringLiteral("Не удалось открыть стандартный ввод: %1").arg(in.errorString())};
    }
    // Read in pieces up to the limit that files have: a pipe that never ends must not take all
    // the memory there is.
    QByteArray bytes;
    constexpr qint64 kPiece = qint64{1} << 20;
    // The loop can pass the limit by at most one piece, which is how an oversized stream is caught
    // below without reading all of it.
    while (bytes.size() <= kUnpackedLimit) {
        const QByteArray piece = in.read(kPiece);
        if (piece.isEmpty())
            break;
        // Capacity doubles, but it never drops below one piece and never exceeds the limit plus
        // one piece, the most the loop can hold.
        if (bytes.size() + piece.size() > bytes.capacity())  // grown as usual, short of the limit
            bytes.reserve(
                std::min(std::max(2 * bytes.capacity(), kPiece), kUnpackedLimit + kPiece));
        bytes += piece;
    }
    if (bytes.size() > kUnpackedLimit) {
        return Failure{QStringLiteral(
            "Стандартный ввод не прочитан: в нём больше 512 МБ, а morv-check читает не больше "
            "512 МБ.")};
    }
    // A read error also yields an empty piece and ends the loop, so the error is checked here
    // rather than taken as the end of input.
    if (in.error() != QFileDevice::NoError) {
        return Failure{
            QStringLiteral("Не удалось прочитать стандартный ввод: %1").arg(in.errorString())};
    }
    // Three leading marker bytes are dropped so that they do not reach the decoded text.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    return TranscriptInput{QString::fromUtf8(bytes), false, {}};
}

}  // namespace morv::cli
