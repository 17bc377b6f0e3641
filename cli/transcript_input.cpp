#include "cli/transcript_input.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

#include "documents/transcript_file.h"
#include "documents/zip_archive.h"

namespace morv::cli {

TranscriptInput ReadInput(const QString& argument) {
    TranscriptInput input;
    if (!IsStandardInput(argument)) {
        TranscriptReading reading = ReadTranscript(argument);
        if (reading.ok()) {
            input.text = std::move(reading.transcript->text);
            input.inPaneForm = reading.transcript->inPaneForm;
        } else {
            input.error = reading.error;
        }
        return input;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        input.error =
            QStringLiteral("Не удалось открыть стандартный ввод: %1").arg(in.errorString());
        return input;
    }
    // Read in pieces up to the limit that files have: a pipe that never ends must not take all
    // the memory there is.
    QByteArray bytes;
    constexpr qint64 kPiece = qint64{1} << 20;
    while (bytes.size() <= kUnpackedLimit) {
        const QByteArray piece = in.read(kPiece);
        if (piece.isEmpty())
            break;
        if (bytes.size() + piece.size() > bytes.capacity())  // grown as usual, short of the limit
            bytes.reserve(
                std::min(std::max(2 * bytes.capacity(), kPiece), kUnpackedLimit + kPiece));
        bytes += piece;
    }
    if (bytes.size() > kUnpackedLimit) {
        input.error = QStringLiteral(
            "Стандартный ввод не прочитан: в нём больше 512 МБ, а morv-check читает не больше "
            "512 МБ.");
        return input;
    }
    if (in.error() != QFileDevice::NoError) {
        input.error =
            QStringLiteral("Не удалось прочитать стандартный ввод: %1").arg(in.errorString());
        return input;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    input.text = QString::fromUtf8(bytes);
    return input;
}

}  // namespace morv::cli
