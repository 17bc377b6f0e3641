// Writes documents saved in place, for the word processors to read back: for each fixture
// under tests/data/office, one copy with a proofreader's edits laid over it (a word replaced,
// a paragraph split, two joined, one inserted, one removed, a tab and a line break typed),
// beside the pane's text it must read as (`<name>.expected`, paragraphs and line breaks as
// LF). A fixture named plain.* holds nothing a reader adds or recomputes text for (notes,
// numbering, fields), so its whole text must come back exactly (a file `<name>.exact` says
// so); of the others, the expected text is the paragraphs the edits made. Then two real
// documents (tests/data/real_documents) with the edits that once broke them, and the small
// hand-made documents of patch_structure_cases.h with theirs (untracked: exactly).
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "documents/document_save.h"
#include "documents/transcript_file.h"
#include "patch_structure_cases.h"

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

QStringList Lines(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QChar(0x2028), u'\n')
        .split(u'\n');
}

// Saves `edited` over the document `bytes` (and, when `tracked` is on, as tracked changes) into
// `out` as `sample`, beside the lines a reader must give: all of them when `exact`, otherwise
// those the edits made (and, tracked, those they removed). `othersChanges`: the document held
// tracked changes before (`<sample>.changes` says so).
bool WriteSample(const QDir& out, const QString& sample, const QByteArray& bytes,
                 const QString& original, const QString& edited, bool tracked, bool exact,
                 bool othersChanges = false) {
    // The lines of `text` the reader must give: all of them, or those the edits touched.
    auto wanted = [&](const QString& text, const QString& other) {
        QStringList kept = Lines(text);
        if (!exact) {
            const QStringList others = Lines(other);
            kept.removeIf([&](const QString& line) { return others.contains(line); });
        }
        return kept.join(u'\n').toUtf8();
    };
    morv::TrackedChanges changes;
    changes.on = tracked;
    changes.author = QStringLiteral("Корректор");
    changes.time = QDateTime::currentDateTimeUtc();
    const morv::DocumentPatching patched = morv::PatchDocumentBytes(bytes, edited, changes);
    if (!patched.Succeeded() || !patched.Value().changed) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sample), qPrintable(patched.Message()));
        return false;
    }
    return Write(out.filePath(sample), patched.Value().bytes) &&
           Write(out.filePath(sample + QStringLiteral(".expected")), wanted(edited, original)) &&
           (!tracked ||
            Write(out.filePath(sample + QStringLiteral(".rejected")), wanted(original, edited))) &&
           (!exact || Write(out.filePath(sample + QStringLiteral(".exact")), {})) &&
           (!othersChanges || Write(out.filePath(sample + QStringLiteral(".changes")), {}));
}

QString PaneText(const QString& name, const QByteArray& bytes) {
    const morv::TranscriptReading reading = morv::ReadTranscriptBytes(name, bytes);
    return reading.Succeeded() ? reading.Value().text : QString();
}

// Real documents whose edits once broke them: a heading joined with the paragraph after it,
// which starts with a frame; every paragraph split in the middle, some before a paragraph mark
// that is a tracked deletion (the Word document is full of its author's tracked changes).
int WriteRealDocumentSamples(const QDir& real, const QDir& out) {
    const struct {
        const char* name;
        void (*edit)(QStringList&);
    } documents[] = {
        {"odfpy-ClimateChange2.odt", [](QStringList& p) { p[1] += u' ' + p.takeAt(2); }},
        {"word-extractor-bigfile-01.docx",
         [](QStringList& p) {
             QStringList split;
             for (const QString& x : p) {
                 const qsizetype at = x.indexOf(u' ', x.size() / 2);
                 split << (at > 0 ? x.left(at) : x);
                 if (at > 0)
                     split << x.mid(at + 1);
             }
             p = split;
         }},
    };
    int written = 0;
    for (const auto& document : documents) {
        QFile file(real.filePath(QString::fromUtf8(document.name)));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        const QString original = PaneText(file.fileName(), bytes);
        QStringList paragraphs = original.split(QStringLiteral("\r\n"));
        document.edit(paragraphs);
        const QString edited = paragraphs.join(QStringLiteral("\r\n"));
        for (const bool tracked : {false, true}) {
            const QString sample =
                (tracked ? QStringLiteral("tracked-real-") : QStringLiteral("edited-real-")) +
                QString::fromUtf8(document.name);
            const bool othersChanges = QByteArray(document.name).endsWith(".docx");
            if (!WriteSample(out, sample, bytes, original, edited, tracked, false, othersChanges))
                return -1;
            ++written;
        }
    }
    return written;
}

// The hand-made documents of patch_structure_cases.h, each with its edit.
int WriteStructureSamples(const QDir& out) {
    int written = 0;
    int number = 0;
    for (const morv::test::StructureCase& c : morv::test::StructureCases()) {
        ++number;
        if (c.refused)
            continue;
        const bool odt = c.kind == morv::DocumentKind::Odt;
        const QByteArray bytes =
            morv::test::StructureCasePackage(c.kind, morv::test::StructureCasePart(c));
        const QString original = PaneText(odt ? "x.odt" : "x.docx", bytes);
        QString edited = original;
        edited.replace(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        const QString sample = QStringLiteral("case-%1.%2")
                                   .arg(number, 2, 10, QChar(u'0'))
                                   .arg(odt ? QStringLiteral("odt") : QStringLiteral("docx"));
        // LibreOffice's plain text shows a deleted paragraph mark as a paragraph end; both
        // readers put bullets before list items.
        const bool othersChanges = QByteArray(c.body).contains(":del ");
        const bool listed = QByteArray(c.body).contains("<text:list>");
        if (!WriteSample(out, sample, bytes, original, edited, c.tracked,
                         !c.tracked && !othersChanges && !listed, othersChanges)) {
            return -1;
        }
        ++written;
    }
    return written;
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
        const QString original = PaneText(name, bytes);
        if (original.isEmpty())
            return 1;
        const bool exact = name.startsWith(QStringLiteral("plain."));
        for (const bool tracked : {false, true}) {
            const QString sample =
                (tracked ? QStringLiteral("tracked-") : QStringLiteral("edited-")) + name;
            if (!WriteSample(out, sample, bytes, original, Edited(original), tracked, exact))
                return 1;
            ++written;
        }
    }
    const int real = WriteRealDocumentSamples(QDir(fixtures.filePath("../real_documents")), out);
    const int structure = WriteStructureSamples(out);
    if (real < 0 || structure < 0)
        return 1;
    written += real + structure;
    std::printf("%d documents written\n", written);
    return written > 0 ? 0 : 1;
}
