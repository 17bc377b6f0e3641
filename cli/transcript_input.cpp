#include "cli/transcript_input.h"

#include <QFile>
#include <cstdio>

#include "documents/transcript_file.h"

namespace morv::cli {

TranscriptInput ReadInput(const QString& argument) {
    TranscriptInput input;
    if (!IsStandardInput(argument)) {
        TranscriptReading reading = ReadTranscript(argument);
        if (reading.ok()) {
            input.text = std::move(reading.transcript->text);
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
    QByteArray bytes = in.readAll();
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
