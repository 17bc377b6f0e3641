// Random edits laid over documents (real ones, the fixtures, the small hand-made ones): typed
// and deleted stretches, paragraphs split, joined, pasted and removed, some of them saved as
// tracked changes. Every patch must read back as the pane's text or be refused by the patcher
// itself; a patch the patcher accepted that reads back otherwise (or does not read at all) is
// a fault, even though the save would still refuse it when it reads the document back. Word's
// revision numbers stay unique, and rejecting Word's tracked changes gives the old text. Each
// document prints how many patches the structure refused (joins of table cells, mostly). The
// seeds are fixed, so a failure repeats.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <map>
#include <random>

#include "body_reading.h"
#include "documents/body_text.h"
#include "documents/docx_package.h"
#include "documents/text_patch.h"
#include "documents/zip_archive.h"
#include "documents_test_files.h"
#include "patch_structure_cases.h"
#include "tracked_changes_rejected.h"

namespace morv {
namespace {

// Fewer rounds where every step costs more (sanitizers, no optimisation).
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr int kRounds = 15;
#else
constexpr int kRounds = 150;
#endif

struct Document {
    QString name;
    DocumentKind kind;
    QByteArray part;  // the main text part
};

// The real documents, the fixtures saved by LibreOffice and by hand (notes, comments, fields,
// bookmarks, tracked changes, tables), and the small documents of patch_structure_cases.h
// (deleted paragraph marks, section breaks, frames, lists).
std::vector<Document> Documents() {
    std::vector<Document> documents;
    const struct {
        const char* folder;
        QStringList names;
    } sources[] = {{"real_documents", {"*.docx", "*.odt"}},
                   {"office", {"*.docx", "*.odt", "*.fodt"}},
                   {"documents", {"interview.docx", "interview.odt", "interview.fodt"}}};
    for (const auto& source : sources) {
        const QDir folder(
            QString::fromStdString((test::TestDataDirectory() / source.folder).string()));
        for (const QString& name : folder.entryList(source.names, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const QString shown = QString::fromUtf8(source.folder) + u'/' + name;
            if (name.endsWith(QStringLiteral(".fodt"))) {
                documents.push_back({shown, DocumentKind::Odt, bytes});
                continue;
            }
            const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(bytes);
            if (!archive)
                continue;
            const bool odt = name.endsWith(QStringLiteral(".odt"));
            const QByteArray part =
                odt ? QByteArrayLiteral("content.xml") : MainDocumentPart(*archive);
            documents.push_back({shown, odt ? DocumentKind::Odt : DocumentKind::Docx,
                                 archive->Read(part.constData()).ValueOr({})});
        }
    }
    for (const test::StructureCase& c : test::StructureCases()) {
        documents.push_back({QStringLiteral("case/") + QString::fromUtf8(c.name), c.kind,
                             test::StructureCasePart(c)});
    }
    return documents;
}

BodyText Read(DocumentKind kind, const QByteArray& part) {
    return kind == DocumentKind::Docx ? ReadDocxBody(part) : ReadOdtBody(part);
}

// Characters a proofreader types, the awkward ones among them.
const QString& Typed() {
    static const QString typed = QString::fromUtf16(u"аб вгде  «»“”()xyz\t\u2028<&>\u00AD\u2011-");
    return typed;
}

// One random edit of `text` (paragraphs joined by CR LF).
void EditOnce(QString& text, std::mt19937& random) {
    auto below = [&](qsizetype n) {
        return n <= 0 ? qsizetype(0)
                      : static_cast<qsizetype>(
                            std::uniform_int_distribution<qsizetype>(0, n - 1)(random));
    };
    // A place between characters, never inside a CR LF.
    auto place = [&] {
        qsizetype at = below(text.size() + 1);
        if (at > 0 && at < text.size() && text[at - 1] == u'\r')
            --at;
        return at;
    };
    switch (below(8)) {
        case 0: {  // typing
            QString typed;
            for (qsizetype n = 1 + below(6); n > 0; --n)
                typed += Typed()[below(Typed().size())];
            text.insert(place(), typed);
            break;
        }
        case 1: {  // deleting a few characters, paragraph breaks among them
            const qsizetype from = place();
            qsizetype to = std::min(text.size(), from + 1 + below(12));
            if (to < text.size() && text[to - 1] == u'\r')
                ++to;
            text.remove(from, to - from);
            break;
        }
        case 2:  // a paragraph split
            text.insert(place(), QStringLiteral("\r\n"));
            break;
        case 3: {  // two paragraphs joined
            const qsizetype breaks = text.count(QStringLiteral("\r\n"));
            if (breaks == 0)
                break;
            qsizetype at = -2;
            for (qsizetype n = below(breaks); n >= 0; --n)
                at = text.indexOf(QStringLiteral("\r\n"), at + 2);
            text.remove(at, 2);
            break;
        }
        case 5: {  // a long stretch deleted
            const qsizetype from = place();
            qsizetype to = std::min(text.size(), from + 1 + below(300));
            if (to < text.size() && text[to - 1] == u'\r')
                ++to;
            text.remove(from, to - from);
            break;
        }
        case 6: {  // paragraphs pasted
            static const QString pasted[] = {QStringLiteral("\r\nНовый абзац.\r\n"),
                                             QStringLiteral("конец.\r\n\r\nНачало"),
                                             QStringLiteral("\r\n")};
            text.insert(place(), pasted[below(3)]);
            break;
        }
        case 7: {  // a whole paragraph deleted, with its break
            const qsizetype at = place();
            const qsizetype start = std::max<qsizetype>(0, text.lastIndexOf(u'\n', at - 1) + 1);
            qsizetype end = text.indexOf(QStringLiteral("\r\n"), at);
            end = end < 0 ? text.size() : end + 2;
            text.remove(start, end - start);
            break;
        }
        default: {  // a word replaced by another
            const qsizetype at = place();
            qsizetype end = at;
            while (end < text.size() && text[end].isLetter())
                ++end;
            text.replace(at, end - at, QStringLiteral("слово"));
            break;
        }
    }
}

class EditFuzz : public testing::TestWithParam<Document> {};

TEST_P(EditFuzz, PatchesReadBackOrAreRefused) {
    const Document& document = GetParam();
    const BodyText read = Read(document.kind, document.part);
    ASSERT_TRUE(read.Succeeded()) << test::Describe(read);
    const QString& text = read.Value();
    const std::vector<std::string> repeatedBefore =
        test::RepeatedRevisionIds(QString::fromUtf8(document.part));
    std::map<QString, int> refusals;
    int patched = 0;
    // Every round reads the whole part three times: the long documents get fewer.
    const int rounds = document.part.size() > 100000 ? kRounds / 5 : kRounds;
    for (int round = 0; round < rounds; ++round) {
        std::mt19937 random(static_cast<unsigned>(qHash(document.name) + round));
        QString edited = text;
        for (int n = 1 + static_cast<int>(random() % 6); n > 0; --n)
            EditOnce(edited, random);
        TrackedChanges tracked;
        tracked.on = round % 3 == 2;
        tracked.author = QStringLiteral("Корректор");
        tracked.time = QDateTime(QDate(2026, 12, 13), QTime(8, 0), Qt::UTC);
        const TextPatch patch = PatchDocumentText(document.kind, document.part, edited, tracked);
        SCOPED_TRACE("round " + std::to_string(round) + (tracked.on ? ", tracked" : ""));
        if (patch.Failed()) {
            ++refusals[patch.Message()];
            continue;
        }
        ASSERT_TRUE(patch.Succeeded());
        if (!patch.Value().changed) {
            EXPECT_EQ(edited, text);
            continue;
        }
        ++patched;
        const QByteArray& xml = patch.Value().xml;
        const BodyText again = Read(document.kind, xml);
        ASSERT_TRUE(again.Succeeded()) << test::Describe(again);
        EXPECT_EQ(again.Value().toStdString(), edited.toStdString());
        if (document.kind == DocumentKind::Docx) {
            EXPECT_EQ(test::RepeatedRevisionIds(QString::fromUtf8(xml)), repeatedBefore);
        }
        // Rejected by pattern, Word's changes only: an OpenDocument deletion of several
        // paragraphs marked inside a link or span is more than a pattern can put back.
        if (tracked.on && document.kind == DocumentKind::Docx) {
            const QByteArray rejected = test::Rejected(
                QString::fromUtf8(xml), document.kind == DocumentKind::Odt, tracked.author);
            const BodyText old = Read(document.kind, rejected);
            EXPECT_TRUE(old.Succeeded()) << test::Describe(old);
            EXPECT_EQ(old.ValueOr({}).toStdString(), text.toStdString()) << "rejected";
        }
    }
    int refused = 0;
    for (const auto& [why, count] : refusals) {
        refused += count;
        std::printf("%s: %d refused: %s\n", qPrintable(document.name), count, qPrintable(why));
    }
    std::printf("%s: %d patched, %d refused\n", qPrintable(document.name), patched, refused);
}

INSTANTIATE_TEST_SUITE_P(Documents, EditFuzz, testing::ValuesIn(Documents()),
                         [](const testing::TestParamInfo<Document>& info) {
                             return test::TestNameOf(info.param.name.toStdString());
                         });

}  // namespace
}  // namespace morv
