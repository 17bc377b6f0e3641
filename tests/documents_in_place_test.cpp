// Saving edits into the .docx or .odt they came from: the text reads back as the pane held it,
// every other part of the package is the same to the byte, and paragraphs the edit did not
// reach keep their XML.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "documents/document_save.h"
#include "documents/outside_body.h"
#include "documents/package_rewrite.h"
#include "documents/paragraph_diff.h"
#include "documents/text_map.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"
#include "documents_test_files.h"
#include "stored_zip_entries.h"
#include "tracked_changes_rejected.h"

namespace morv {
namespace {

using test::DocumentFixture;
using test::PathIn;
using test::Rejected;
using test::StoredEntries;
using test::StoredEntry;
using test::TemporaryDirectory;

// Path of a fixture under the office folder of the test data, beside the document fixtures that
// DocumentFixture finds.
QString OfficeFixture(std::string_view name) {
    return QString::fromStdString((test::TestDataDirectory() / "office" / name).string());
}

// Reads the whole file; a file that does not open records a failure in the running test and the
// test goes on with what readAll gives.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Text of the first outside entry placed as hidden text, or an empty string when there is none, so
// two documents without hidden text compare equal.
QString HiddenTextOf(const std::vector<OutsideText>& outside) {
    for (const OutsideText& text : outside) {
        if (text.place == OutsidePlace::kHiddenText)
            return text.text;
    }
    return {};
}

// The text the pane would show for these bytes; a failed reading records its message and gives an
// empty string, so later comparisons fail instead of reading a missing value.
QString PaneText(const QByteArray& bytes) {
    const TranscriptReading reading = ReadTranscriptBytes(QStringLiteral("x"), bytes);
    EXPECT_TRUE(reading.Succeeded()) << reading.Message().toStdString();
    return reading.Succeeded() ? reading.Value().text : QString();
}

// Bytes that do not look like a zip (the flat .fodt) are the main part themselves; otherwise the
// part is content.xml for OpenDocument and word/document.xml for Word.
QByteArray MainPart(const QByteArray& bytes, bool odt) {
    if (!LooksLikeZip(bytes))
        return bytes;
    const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(bytes);
    return archive->Read(odt ? "content.xml" : "word/document.xml").ValueOr({});
}

// name labels traces and names the copy in a temporary directory; odt picks the main part's name
// and reader, and is true for .fodt as well.
struct Fixture {
    const char* name;
    QString path;
    bool odt;
};

// Word, OpenDocument and flat OpenDocument fixtures, the hidden ones carrying text the pane does
// not show.
std::vector<Fixture> Fixtures() {
    return {
        {"transcript.docx", OfficeFixture("transcript.docx"), false},
        {"transcript.odt", OfficeFixture("transcript.odt"), true},
        {"interview.docx", DocumentFixture("interview.docx"), false},
        {"interview.odt", DocumentFixture("interview.odt"), true},
        {"interview.fodt", DocumentFixture("interview.fodt"), true},
        {"hidden.docx", DocumentFixture("hidden.docx"), false},
        {"hidden.odt", DocumentFixture("hidden.odt"), true},
        {"hidden.fodt", DocumentFixture("hidden.fodt"), true},
    };
}

// Edits a proofreader makes, on a document's paragraphs; paragraph 0 is a heading, 1 to 3
// are text paragraphs side by side in every fixture.
struct EditCase {
    // Shown in SCOPED_TRACE beside the fixture's name.
    const char* name;
    // Changes the list of pane paragraphs in place; the tests then join it with CR LF.
    std::function<void(QStringList&)> edit;
};

// Replaces the text from just after the first space up to the next space or the end. For "И: Как
// вы", start is 3 and end is 6, giving "И: слово вы"; with no space at all, start is 0 and the
// first word is replaced.
QString SecondWordReplaced(QString paragraph, const QString& by) {
    const qsizetype start = paragraph.indexOf(u' ') + 1;
    qsizetype end = paragraph.indexOf(u' ', start);
    if (end < 0)
        end = paragraph.size();
    return paragraph.replace(start, end - start, by);
}

// Built once and shared by both save tests; every case reaches paragraphs up to index 3, so each
// fixture needs at least four.
const std::vector<EditCase>& EditCases() {
    static const std::vector<EditCase> cases = {
        {"a word replaced", [](QStringList& p) { p[1] = SecondWordReplaced(p[1], "слово"); }},
        {"typed at the start and end", [](QStringList& p) { p[2] = "Начало " + p[2] + " конец"; }},
        {"words changed in two places of a paragraph",
         [](QStringList& p) {
             // Two changes apart in one paragraph: the second word replaced and the last character
             // swapped for "два".
             p[1] = SecondWordReplaced(p[1], "раз");
             p[1].chop(1);
             p[1] += "два";
         }},
        {"a paragraph emptied", [](QStringList& p) { p[2].clear(); }},
        {"a paragraph split",
         [](QStringList& p) {
             // The split falls at the first space at or after the middle of paragraph 1; that
             // space is dropped and the text after it becomes the new paragraph 2.
             const qsizetype at = p[1].indexOf(u' ', p[1].size() / 2);
             p.insert(2, p[1].mid(at + 1));
             p[1].truncate(at);
         }},
        {"two paragraphs joined", [](QStringList& p) { p[1] += p.takeAt(2); }},
        {"two paragraphs joined with an edit",
         [](QStringList& p) { p[1] = p[1].left(3) + "… " + p.takeAt(2).mid(2); }},
        {"a paragraph inserted", [](QStringList& p) { p.insert(2, "Новый абзац."); }},
        {"paragraphs inserted first and last",
         [](QStringList& p) {
             // New paragraphs before the heading and after the last paragraph, so both ends of the
             // body change.
             p.prepend("Первый.");
             p.append("Последний.");
         }},
        {"a paragraph deleted", [](QStringList& p) { p.removeAt(2); }},
        {"two paragraphs deleted", [](QStringList& p) { p.remove(2, 2); }},
        {"tabs, line breaks, spaces and markup characters",
         [](QStringList& p) {
             // Characters that need care in the XML: a tab, the line separator U+2028, runs of two
             // and three spaces, and markup characters that must be escaped; paragraph 3 also gets
             // a leading space.
             p[1] += QString::fromUtf16(u"\tтаб\u2028строка  два   пробела <&> ");
             p[3] = " " + p[3];
         }},
        {"an edit in every paragraph",
         [](QStringList& p) {
             // Empty paragraphs get a word instead of only "!", so no paragraph is left with its
             // old text.
             for (QString& paragraph : p)
                 paragraph = paragraph.isEmpty() ? QStringLiteral("пусто") : paragraph + u'!';
         }},
    };
    return cases;
}

// Paragraphs whose text is kept and whose neighbours are kept too must keep their XML.
void ExpectUntouchedParagraphsKept(const QByteArray& oldPart, const QByteArray& newPart, bool odt) {
    // Both parts are mapped into pane paragraphs and the XML elements each one came from.
    MappedText before;
    MappedText after;
    const DocumentKind kind = odt ? DocumentKind::Odt : DocumentKind::Docx;
    ASSERT_TRUE(MapDocumentText(kind, oldPart, before));
    ASSERT_TRUE(MapDocumentText(kind, newPart, after));
    QStringList a;
    QStringList b;
    for (const MappedParagraph& p : before.paragraphs)
        a << p.text;
    for (const MappedParagraph& p : after.paragraphs)
        b << p.text;
    // Pairs of old and new paragraph indices whose text matched, read here in rising order of
    // both.
    const auto pairs = MatchParagraphs(a, b);
    // One pane paragraph may come from several XML paragraphs, so its XML runs from the start of
    // the first of them to the end of the last.
    auto xmlOf = [](const MappedText& map, const MappedParagraph& p) {
        const MappedElement& first = map.elements[p.xmlParagraphs.front()];
        const MappedElement& last = map.elements[p.xmlParagraphs.back()];
        return map.xml.mid(first.start, last.end - first.start);
    };
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto [i, j] = pairs[k];
        const bool previousKept =
            k > 0 && pairs[k - 1].first == i - 1 && pairs[k - 1].second == j - 1;
        const bool nextKept =
            k + 1 < pairs.size() && pairs[k + 1].first == i + 1 && pairs[k + 1].second == j + 1;
        // A pair is checked only when the pairs beside it are its direct neighbours on both sides;
        // the first and last paragraphs need only their one neighbour. With pairs (0,0), (1,1),
        // (3,2), pair (1,1) is skipped because the next is (3,2) and not (2,2), while (0,0) is
        // checked.
        if ((i > 0 && !previousKept) || (i + 1 < a.size() && !nextKept))
            continue;
        EXPECT_EQ(xmlOf(before, before.paragraphs[i]), xmlOf(after, after.paragraphs[j]))
            << "paragraph " << i;
    }
}

// Every edit case on every fixture, saved without tracking: the pane text reads back, the other
// package entries stay, and untouched paragraphs keep their XML.
TEST(SaveInPlace, EditsReadBackAndLeaveTheRestAsItWas) {
    for (const Fixture& fixture : Fixtures()) {
        const QByteArray original = FileBytes(fixture.path);
        const QString text = PaneText(original);
        for (const EditCase& edit : EditCases()) {
            SCOPED_TRACE(std::string(fixture.name) + ": " + edit.name);
            // The pane separates paragraphs with CR LF.
            QStringList paragraphs = text.split(QStringLiteral("\r\n"));
            edit.edit(paragraphs);
            const QString edited = paragraphs.join(QStringLiteral("\r\n"));
            const DocumentPatching patching = PatchDocumentBytes(original, edited);
            ASSERT_TRUE(test::Succeeded(patching));
            const PatchedDocument& patched = patching.Value();
            EXPECT_TRUE(patched.changed);
            EXPECT_EQ(PaneText(patched.bytes), edited);
            // A flat file has no other entries; in a zip the entries keep their count and order,
            // and every entry but the main part must equal its old stored form.
            if (LooksLikeZip(original)) {
                std::vector<StoredEntry> before = StoredEntries(original);
                std::vector<StoredEntry> after = StoredEntries(patched.bytes);
                ASSERT_EQ(before.size(), after.size());
                const QByteArray main = fixture.odt ? "content.xml" : "word/document.xml";
                for (std::size_t i = 0; i < before.size(); ++i) {
                    EXPECT_EQ(before[i].name, after[i].name);
                    if (before[i].name != main) {
                        EXPECT_TRUE(before[i] == after[i]) << before[i].name.toStdString();
                    }
                }
            }
            // The main parts before and after the patch, compared paragraph by paragraph.
            ExpectUntouchedParagraphsKept(MainPart(original, fixture.odt),
                                          MainPart(patched.bytes, fixture.odt), fixture.odt);
            // Hidden text is in no paragraph of the pane: every edit leaves it as it was.
            const std::vector<OutsideText> outside = ReadTextOutsideBody(original);
            EXPECT_EQ(HiddenTextOf(ReadTextOutsideBody(patched.bytes)), HiddenTextOf(outside));
        }
    }
}

// Puts a new main part into the package; for a flat file the part is the whole document.
QByteArray WithMainPart(const QByteArray& package, bool odt, const QByteArray& part) {
    if (!LooksLikeZip(package))
        return part;
    return ReplacePackageEntry(package, odt ? "content.xml" : "word/document.xml", part).Value();
}

// What building a package came to: "bytes", "stopped" or the fault.
std::string StateOf(const NewZip& built) {
    // A build that succeeded is reported before any stop or fault is looked at.
    if (built.Succeeded())
        return "bytes";
    if (built.IsStopped())
        return "stopped";
    // kNotWritten leaves the switch and falls to the return after it, as would any fault value the
    // cases do not name.
    switch (built.Message()) {
        case ZipWriteFault::kUnreadable:
            return "unreadable";
        case ZipWriteFault::kMissing:
            return "missing";
        case ZipWriteFault::kNotWritten:
            break;
    }
    return "not written";
}

TEST(ReplacePackageEntry, GivesThePackageOrWhyNotOrThatItStopped) {
    // Two entries; the replacement of b.xml must leave a.xml and the order of names as they were.
    const QByteArray package = MakeZip({{"a.xml", "<a/>"}, {"b.xml", "<b/>", true}}).Value();
    // A progress callback that always answers false, so building stops at its first call.
    const KeepGoing no = [](qint64, qint64) { return false; };
    const struct {
        const char* what;
        QByteArray package;
        const char* name;
        KeepGoing keepGoing;
        std::string state;
    } cases[] = {
        {"replaced", package, "b.xml", {}, "bytes"},
        {"no archive", "PK\x03\x04 and nothing more", "b.xml", {}, "unreadable"},
        {"no such entry", package, "c.xml", {}, "missing"},
        {"stopped", package, "b.xml", no, "stopped"},
    };
    for (const auto& c : cases) {
        // Every case replaces its entry with the same <new/> text.
        const NewZip replaced = ReplacePackageEntry(c.package, c.name, "<new/>", c.keepGoing);
        EXPECT_EQ(StateOf(replaced), c.state) << c.what;
        if (!replaced.Succeeded())
            continue;
        const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(replaced.Value());
        ASSERT_TRUE(archive) << c.what;
        // The names keep their order after the replacement.
        EXPECT_EQ(archive->Names(), QStringList({"a.xml", "b.xml"})) << c.what;
        EXPECT_EQ(archive->Read("a.xml").ValueOr({}), "<a/>") << c.what;
        EXPECT_EQ(archive->Read("b.xml").ValueOr({}), "<new/>") << c.what;
    }
}

// Every edit saved as tracked changes: accepting them all must give the edited pane text, and
// rejecting them the original one.
TEST(SaveInPlace, TrackedChangesAcceptedGiveThePaneAndRejectedTheOriginal) {
    TrackedChanges tracked;
    tracked.on = true;
    tracked.author = QStringLiteral("Корректор");
    tracked.time = QDateTime(QDate(2026, 12, 13), QTime(7, 0), Qt::UTC);
    for (const Fixture& fixture : Fixtures()) {
        const QByteArray original = FileBytes(fixture.path);
        const QString text = PaneText(original);
        for (const EditCase& edit : EditCases()) {
            SCOPED_TRACE(std::string(fixture.name) + ": " + edit.name);
            QStringList paragraphs = text.split(QStringLiteral("\r\n"));
            edit.edit(paragraphs);
            const QString edited = paragraphs.join(QStringLiteral("\r\n"));
            const DocumentPatching patching = PatchDocumentBytes(original, edited, tracked);
            ASSERT_TRUE(test::Succeeded(patching));
            const PatchedDocument& patched = patching.Value();
            // The pane reads tracked text as if every change were accepted.
            EXPECT_EQ(PaneText(patched.bytes), edited);  // what accepting them all gives
            const QByteArray part = MainPart(patched.bytes, fixture.odt);
            // The author and the time, written in ISO form, must both be in the part.
            EXPECT_TRUE(part.contains("Корректор"));
            EXPECT_TRUE(part.contains("2026-12-13T07:00:00"));
            // Rejecting the author's changes by pattern and putting the part back into its package
            // must give the pane text from before the edit.
            const QByteArray rejected =
                WithMainPart(patched.bytes, fixture.odt,
                             Rejected(QString::fromUtf8(part), fixture.odt, tracked.author));
            EXPECT_EQ(PaneText(rejected), text) << part.toStdString();
        }
    }
}

// Typed text takes the formatting of the run it lands in; runs around keep theirs; what the
// pane does not show stays.
TEST(SaveInPlace, FormattingAndHiddenContentStay) {
    // from is replaced by to in the pane text, and each expected fragment must then be found in
    // the new main part.
    struct Case {
        const char* fixture;
        const char* from;
        const char* to;
        std::vector<const char*> expected;  // in the new main part
    };
    // A bold run keeps its bold with the typed text and the italic run beside it keeps its italic;
    // a deleted paragraph leaves its footnote, comment or note references; a link keeps its
    // relationship; a split keeps the bookmark.
    const Case cases[] = {
        {"transcript.docx",
         "Как вы",
         "Как мы",
         {"<w:b/></w:rPr><w:t xml:space=\"preserve\">Как мы</w:t>",
          "<w:i/></w:rPr><w:t>«Гидропроект</w:t>"}},
        {"transcript.odt",
         "Как вы",
         "Как мы",
         {"<text:span text:style-name=\"T1\">Как мы</text:span>"}},
        {"transcript.docx",
         "Р: Сноска и комментарий (в середине.\r\n",
         "",
         {"<w:footnoteReference w:id=\"2\"/>", "<w:commentReference w:id=\"0\"/>"}},
        {"transcript.odt",
         "Р: Сноска и комментарий (в середине.\r\n",
         "",
         {"<text:note-body>", "<office:annotation"}},
        {"transcript.docx", "сайт музея", "сайт архива", {"<w:hyperlink r:id=\"rId2\">"}},
        {"transcript.docx",
         "Меня позвал",
         "Меня\r\nпозвал",
         {"w:name=\"Закладка\"", "<w:t xml:space=\"preserve\">позвал"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ": " + c.from);
        const QByteArray original = FileBytes(OfficeFixture(c.fixture));
        QString text = PaneText(original);
        // A case whose text is missing from the pane would test nothing.
        ASSERT_TRUE(text.contains(QString::fromUtf8(c.from)));
        text.replace(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        const DocumentPatching patching = PatchDocumentBytes(original, text);
        ASSERT_TRUE(test::Succeeded(patching));
        const PatchedDocument& patched = patching.Value();
        EXPECT_EQ(PaneText(patched.bytes), text);
        // Only .docx and .odt fixtures here, so the name's ending decides which main part to read.
        const bool odt = QByteArray(c.fixture).endsWith(".odt");
        const QByteArray part = MainPart(patched.bytes, odt);
        for (const char* expected : c.expected)
            EXPECT_TRUE(part.contains(expected)) << expected;
    }
}

// Edits the structure cannot take are refused, not guessed at: two table cells joined, and
// Word's last paragraph after a table removed (Word wants one there).
TEST(SaveInPlace, EditsAgainstTheStructureAreRefused) {
    // Joining two table cells, in either format, and removing the Word paragraph that follows a
    // table.
    const struct {
        const char* fixture;
        const char* from;
        const char* to;
    } cases[] = {
        {"transcript.docx", "Имя\r\nГод", "Имя Год"},
        {"transcript.odt", "Имя\r\nГод", "Имя Год"},
        {"transcript.docx", "\r\nИ: Спасибо.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ": " + c.from);
        const QByteArray original = FileBytes(OfficeFixture(c.fixture));
        QString text = PaneText(original);
        ASSERT_TRUE(text.contains(QString::fromUtf8(c.from)));
        text.replace(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        const DocumentPatching patching = PatchDocumentBytes(original, text);
        // A refusal must carry a message to show, not an empty one.
        EXPECT_TRUE(patching.Failed());
        EXPECT_FALSE(patching.Message().isEmpty());
    }
}

// Saving the unchanged pane text must leave the file alone, and saving an edit must write it with
// the same permissions.
TEST(SaveInPlace, AnUnchangedDocumentIsNotWritten) {
    TemporaryDirectory directory;
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.name);
        const QString path = PathIn(directory, fixture.name);
        ASSERT_TRUE(QFile::copy(fixture.path, path));
        // Owner read and write only, so the permissions the save leaves can be checked.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        struct stat before {};
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &before), 0);
        const QByteArray bytes = FileBytes(path);
        const InPlaceSaving save = SaveDocumentInPlace(path, PaneText(bytes));
        ASSERT_TRUE(test::Succeeded(save));
        EXPECT_FALSE(save.Value());  // not written
        struct stat after {};
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &after), 0);
        // Same inode and the same modification time to the nanosecond: the file was neither
        // replaced nor written.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
        EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
        EXPECT_EQ(FileBytes(path), bytes);

        // An edit is written, and the file keeps its permissions.
        const InPlaceSaving edited = SaveDocumentInPlace(path, PaneText(bytes) + "!");
        // The edited save adds "!" to the last paragraph, so something is written.
        ASSERT_TRUE(test::Succeeded(edited));
        EXPECT_TRUE(edited.Value());  // written
        EXPECT_EQ(PaneText(FileBytes(path)), PaneText(bytes) + "!");
        // For a file owned by the user running the test, Qt reports the user flags beside the
        // owner flags.
        EXPECT_EQ(QFile::permissions(path),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
}

}  // namespace
}  // namespace morv
