// Writes documents saved in place, for the word processors to read back: for each fixture
// under tests/data/office, one copy with a proofreader's edits laid over it (a word replaced,
// a paragraph split, two joined, one inserted, one removed, a tab and a line break typed),
// beside the pane's text it must read as (`<name>.expected`, paragraphs and line breaks as
// LF). A fixture named plain.* holds nothing a reader adds or recomputes text for (notes,
// numbering, fields), so its whole text must come back exactly (a file `<name>.exact` says
// so); of the others, the expected text is the paragraphs the edits made.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "documents/document_save.h"
#include "documents/transcript_file.h"

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The edits, on paragraphs that every fixture has in the same places.
QString Edited(const QString& text) {
    QStringList p = text.split(QStringLiteral("\r\n"));
    const int first = p[0].startsWith(QStringLiteral("Интервью")) ? 1 : 0;  // after a heading
    p[first].replace(QStringLiteral("попали"), QStringLiteral("пришли"));
    p[first + 1].replace(QStringLiteral(" Сначала"), QStringLiteral("\nСначала"));
    p[first + 2] +=
        QStringLiteral(" Вставка\tс табуляцией") + QChar(0x2028) + QStringLiteral("и строкой.");
    p[first + 3].prepend(QStringLiteral("Начало: "));
    p.last() += QStringLiteral(" Конец.");
    p.insert(p.size() - 1, QStringLiteral("Новый абзац <&>."));
    QString joined = p.join(QStringLiteral("\r\n"));
    joined.replace(u'\n', QStringLiteral("\r\n"))
        .replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
    return joined;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: office_samples FIXTURE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir fixtures(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    int written = 0;
    for (const QString& name : fixtures.entryList({"*.docx", "*.odt"}, QDir::Files)) {
        QFile file(fixtures.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = file.readAll();
        const morv::TranscriptReading reading = morv::ReadTranscriptBytes(name, bytes);
        if (!reading.ok())
            return 1;
        const QString original = reading.transcript->text;
        const QString edited = Edited(original);
        const bool exact = name.startsWith(QStringLiteral("plain."));
        auto lines = [](QString text) {
            return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                .replace(QChar(0x2028), u'\n')
                .split(u'\n');
        };
        // The lines of `text` the reader must give: all of them, or those the edits touched.
        auto wanted = [&](const QString& text, const QString& other) {
            QStringList kept = lines(text);
            if (!exact) {
                const QStringList others = lines(other);
                kept.removeIf([&](const QString& line) { return others.contains(line); });
            }
            return kept.join(u'\n').toUtf8();
        };
        for (const bool tracked : {false, true}) {
            morv::TrackedChanges changes;
            changes.on = tracked;
            changes.author = QStringLiteral("Корректор");
            changes.time = QDateTime::currentDateTimeUtc();
            const morv::PatchedDocument patched = morv::PatchDocumentBytes(bytes, edited, changes);
            if (!patched.failure.isEmpty() || !patched.changed) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(patched.failure));
                return 1;
            }
            const QString sample =
                (tracked ? QStringLiteral("tracked-") : QStringLiteral("edited-")) + name;
            if (!Write(out.filePath(sample), patched.bytes) ||
                !Write(out.filePath(sample + QStringLiteral(".expected")),
                       wanted(edited, original)) ||
                (tracked && !Write(out.filePath(sample + QStringLiteral(".rejected")),
                                   wanted(original, edited))) ||
                (exact && !Write(out.filePath(sample + QStringLiteral(".exact")), {}))) {
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d documents written\n", written);
    return written > 0 ? 0 : 1;
}
