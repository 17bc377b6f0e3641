#include "documents/transcript_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace morv {
namespace {

QString Paragraphs(QString text, LineEnding* seen) {
    if (text.contains(QStringLiteral("\r\n"))) {
        *seen = LineEnding::CrLf;
    } else if (text.contains(u'\r')) {
        *seen = LineEnding::Cr;
    } else {
        *seen = LineEnding::Lf;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

}  // namespace

// First cut: UTF-8 plain text only. The other formats and encodings come with the reader.
TranscriptReading ReadTranscript(const QString& path) {
    TranscriptReading reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.error = QStringLiteral("Не удалось открыть файл «%1»: %2")
                            .arg(QFileInfo(path).fileName(), file.errorString());
        return reading;
    }
    QByteArray bytes = file.readAll();
    Transcript transcript;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        transcript.layout.encoding = TextEncoding::Utf8WithBom;
    }
    transcript.text = Paragraphs(QString::fromUtf8(bytes), &transcript.layout.lineEnding);
    reading.transcript = std::move(transcript);
    return reading;
}

bool CanStoreIn(const QString&, TextEncoding) {
    return true;
}

QString SaveTranscriptText(const QString& path, const QString& paneText, TextLayout layout) {
    QString text = paneText;
    if (layout.lineEnding != LineEnding::CrLf) {
        text.replace(QStringLiteral("\r\n"), layout.lineEnding == LineEnding::Lf
                                                 ? QStringLiteral("\n")
                                                 : QStringLiteral("\r"));
    }
    QByteArray bytes = text.toUtf8();
    if (layout.encoding == TextEncoding::Utf8WithBom) {
        bytes.prepend("\xEF\xBB\xBF");
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return QStringLiteral("Не удалось сохранить файл «%1»: %2")
            .arg(QFileInfo(path).fileName(), file.errorString());
    }
    return {};
}

QString SaveTranscriptOdt(const QString& path, const QString&) {
    return QStringLiteral("Не удалось сохранить файл «%1»: формат ODT пока не поддерживается")
        .arg(QFileInfo(path).fileName());
}

}  // namespace morv
