// Writing the pane's text back: plain text in the file's own encoding and line ends, and
// OpenDocument; both read back to the same text, and a save that cannot be done says why and
// leaves the old file as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <QScopeGuard>
#include <cstdio>
#include <filesystem>
#include <set>

#include "documents/document_save.h"
#include "documents/odt_writer.h"
#include "documents/transcript_file.h"
#include "documents_test_files.h"

namespace morv {
namespace {

class SaveTextFixture : public testing::TestWithParam<const char*> {};

// A text file opened and saved unchanged is the same file, byte for byte.
TEST_P(SaveTextFixture, GivesBackTheSameBytes) {
    const std::filesystem::path source = test::TestDataDirectory() / "documents" / GetParam();
    const TranscriptReading reading = ReadTranscript(QString::fromStdString(source.string()));
    ASSERT_TRUE(reading.Succeeded()) << reading.Message().toStdString();
    test::TemporaryDirectory dir;
    const QString copy = test::PathIn(dir, GetParam());
    EXPECT_TRUE(
        test::Succeeded(SaveTranscriptText(copy, reading.Value().text, reading.Value().layout)));
    EXPECT_EQ(test::ReadBytes(dir / GetParam()), test::ReadBytes(source));
}

INSTANTIATE_TEST_SUITE_P(EveryEncoding, SaveTextFixture,
                         testing::Values("utf8_lf.txt", "utf8_cr.txt", "utf8_bom_crlf.txt",
                                         "utf16le_crlf.txt", "utf16be_lf.txt",
                                         "utf16le_nomark_crlf.txt", "utf16be_nomark_lf.txt",
                                         "windows1251_crlf.txt", "windows1251_dashes.txt",
                                         "koi8r_lf.txt", "cp866_crlf.txt"));

TEST(SaveText, EveryLineBreakBecomesTheFilesLineEnd) {
    test::TemporaryDirectory dir;
    const QString text = QStringLiteral("а\r\nб\u2028в\u2029г\nд\rе");
    ASSERT_TRUE(test::Succeeded(SaveTranscriptText(test::PathIn(dir, "t.txt"), text,
                                                   {TextEncoding::Windows1251, LineEnding::Lf})));
    EXPECT_EQ(test::ReadBytes(dir / "t.txt"), "\xE0\n\xE1\n\xE2\n\xE3\n\xE4\n\xE5");
}

TEST(SaveText, CanStoreInKnowsEachCodePage) {
    const QString quotes = QStringLiteral("«Да» — сказал он\u2028ещё");
    EXPECT_TRUE(CanStoreIn(quotes, TextEncoding::Utf8));
    EXPECT_TRUE(CanStoreIn(quotes, TextEncoding::Utf16BE));
    EXPECT_TRUE(CanStoreIn(quotes, TextEncoding::Windows1251));
    EXPECT_FALSE(CanStoreIn(quotes, TextEncoding::Koi8R));  // no «» nor — in KOI8-R
    EXPECT_FALSE(CanStoreIn(quotes, TextEncoding::Ibm866));
    EXPECT_TRUE(CanStoreIn(QStringLiteral("Да, сказал он"), TextEncoding::Koi8R));
    EXPECT_FALSE(CanStoreIn(QStringLiteral("日本"), TextEncoding::Windows1251));
}

TEST(SaveText, AnUnstorableCharacterSaysSoAndKeepsTheFile) {
    test::TemporaryDirectory dir;
    test::WriteBytes(dir / "old.txt", "old");
    const QString error = SaveTranscriptText(test::PathIn(dir, "old.txt"), QStringLiteral("x 日"),
                                             {TextEncoding::Windows1251, LineEnding::CrLf})
                              .Message();
    EXPECT_TRUE(error.contains(u"«old.txt»") && error.contains(u"Windows-1251") &&
                error.contains(u"«日»"))
        << error.toStdString();
    EXPECT_EQ(test::ReadBytes(dir / "old.txt"), "old");
}

TEST(SaveText, KeepsTheFilesPermissions) {
    test::TemporaryDirectory dir;
    test::WriteBytes(dir / "t.txt", "old");
    ASSERT_EQ(::chmod((dir / "t.txt").c_str(), 0640), 0);
    ASSERT_TRUE(
        test::Succeeded(SaveTranscriptText(test::PathIn(dir, "t.txt"), QStringLiteral("new"), {})));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "t.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(test::ReadBytes(dir / "t.txt"), "new");
}

TEST(SaveText, AFailedSaveSaysWhy) {
    test::TemporaryDirectory dir;
    std::filesystem::create_directory(dir / "folder");
    const QString toFolder = SaveTranscriptText(test::PathIn(dir, "folder"), u"x"_qs, {}).Message();
    EXPECT_TRUE(toFolder.contains(u"«folder»") && toFolder.contains(u"папка"))
        << toFolder.toStdString();
    const QString nowhere = SaveTranscriptOdt(test::PathIn(dir, "no/such.odt"), u"x"_qs).Message();
    EXPECT_TRUE(nowhere.contains(u"«such.odt»") && nowhere.contains(u"нет"))
        << nowhere.toStdString();
    if (test::RunningAsRoot())
        GTEST_SKIP() << "root writes everywhere";
    test::WriteBytes(dir / "locked.txt", "old");
    std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::owner_read);
    const QString locked =
        SaveTranscriptText(test::PathIn(dir, "locked.txt"), u"new"_qs, {}).Message();
    EXPECT_TRUE(locked.contains(u"только для чтения")) << locked.toStdString();
    EXPECT_EQ(test::ReadBytes(dir / "locked.txt"), "old");
}

// A file the user may write in a folder they may not (run as an ordinary user by
// run_unprivileged.sh): an edited text and an .odt are rewritten in place; a new file there is
// refused with the folder named.
TEST(SaveText, InAFolderClosedToTheUser) {
    if (test::RunningAsRoot())
        GTEST_SKIP() << "root writes everywhere";
    test::TemporaryDirectory dir;
    test::WriteBytes(dir / "t.txt", "old");
    test::WriteBytes(dir / "t.odt", "old");
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0555));
    EXPECT_TRUE(test::Succeeded(SaveTranscriptText(test::PathIn(dir, "t.txt"), u"«новый»"_qs, {})));
    EXPECT_EQ(test::ReadBytes(dir / "t.txt"), "«новый»");
    EXPECT_TRUE(test::Succeeded(SaveTranscriptOdt(test::PathIn(dir, "t.odt"), u"«новый»"_qs)));
    EXPECT_EQ(ReadTranscript(test::PathIn(dir, "t.odt")).Value().text, u"«новый»"_qs);
    const QString refused = SaveTranscriptText(test::PathIn(dir, "new.txt"), u"x"_qs, {}).Message();
    EXPECT_TRUE(refused.contains(u"нет прав на запись в папку")) << refused.toStdString();
}

// A disk too small for the file, and one already full, where even a few bytes fail only when
// they are flushed: either way the save says the disk is full and the old file stays. Needs a
// small file system of its own, so root only.
TEST(SaveText, AFullDiskSaysSo) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "mounting a small file system takes root";
    test::TemporaryDirectory dir;
    const std::filesystem::path disk = dir / "disk";
    std::filesystem::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs here";
    const auto unmount = qScopeGuard([&] { ::umount(disk.c_str()); });
    test::WriteBytes(disk / "t.txt", "old");

    const QString tooBig =
        SaveTranscriptText(test::PathIn(dir, "disk/t.txt"), QString(100000, u'x'),
                           {TextEncoding::Utf8, LineEnding::CrLf})
            .Message();
    EXPECT_TRUE(tooBig.contains(u"«t.txt»") && tooBig.contains(u"на диске не хватает места"))
        << tooBig.toStdString();
    EXPECT_EQ(test::ReadBytes(disk / "t.txt"), "old");

    {
        std::FILE* filler = std::fopen((disk / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        std::fclose(filler);
    }
    const QString full =
        SaveTranscriptOdt(test::PathIn(dir, "disk/t.txt"), QStringLiteral("новый текст")).Message();
    EXPECT_TRUE(full.contains(u"на диске не хватает места")) << full.toStdString();
    const QString fullText =
        SaveTranscriptText(test::PathIn(dir, "disk/t.txt"), QStringLiteral("новый"), {}).Message();
    EXPECT_TRUE(fullText.contains(u"на диске не хватает места")) << fullText.toStdString();
    EXPECT_EQ(test::ReadBytes(disk / "t.txt"), "old");
}

// A save killed before its rename leaves a locked temporary behind; the next save of the same
// file removes it, but nothing a live save holds, nothing of another file's and nothing a user
// named alike.
TEST(SaveText, RemovesWhatAKilledSaveLeftAndNothingElse) {
    test::TemporaryDirectory dir;
    test::WriteBytes(dir / "t.txt", "old");
    const char* left[] = {".t.txt.morv-save-1a2b.tmp", ".t.txt.morv-save-zz.tmp"};
    const char* kept[] = {".t.txt.morv-save-held.tmp", "t.txt.Ab12Cd", ".u.txt.morv-save-1.tmp",
                          "t.txt.morv-save-1.tmp"};
    for (const char* name : left)
        test::WriteBytes(dir / name, "copy");
    for (const char* name : kept)
        test::WriteBytes(dir / name, "mine");
    std::filesystem::create_symlink(dir / "t.txt", dir / ".t.txt.morv-save-link.tmp");
    const int held = ::open((dir / ".t.txt.morv-save-held.tmp").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(test::Succeeded(SaveTranscriptText(test::PathIn(dir, "t.txt"), u"new"_qs, {})));
    ::close(held);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert({"t.txt", ".t.txt.morv-save-link.tmp"});
    EXPECT_EQ(names, expected);
    EXPECT_EQ(test::ReadBytes(dir / "t.txt"), "new");
}

namespace fs = std::filesystem;

// A transcript of the kind `suffix` names (.txt or .docx, a document LibreOffice wrote) made at
// `file`.
void MakeTranscript(const fs::path& file, std::string_view suffix) {
    if (suffix == ".docx")
        fs::copy_file(test::DocumentFixture("interview.docx").toStdString(), file);
    else
        test::WriteBytes(file, "«старый» текст");
}

// The file at `path` opened, edited and saved as the window saves it: a document in place,
// plain text in its own layout. The edited text, or the failure's message after "failed: ".
QString SaveEdited(const QString& path) {
    const TranscriptReading before = ReadTranscript(path);
    if (!before.Succeeded())
        return u"failed: "_qs + before.Message();
    const QString edited = before.Value().text + u" «правка»"_qs;
    const QString failure = before.Value().format == TranscriptFormat::PlainText
                                ? SaveTranscriptText(path, edited, before.Value().layout).Message()
                                : SaveDocumentInPlace(path, edited).Message();
    return failure.isEmpty() ? edited : u"failed: "_qs + failure;
}

QString TextAt(const fs::path& file) {
    return ReadTranscript(QString::fromStdString(file.string())).ValueOr({}).text;
}

ino_t InodeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Through a symbolic link, or a chain of them, the file at the chain's end is written, by a
// plain text save and by a document's save in place alike; every link stays the link it was
// and nothing is left beside the file.
TEST(SaveText, WritesThroughAChainOfSymbolicLinks) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;  // link, what it names
        const char* opened;
    } cases[] = {
        {"one link", {{"link", "real/doc"}}, "link"},
        {"a chain, relative", {{"mid", "real/doc"}, {"sub/link", "../mid"}}, "sub/link"},
        {"a chain, absolute", {{"mid", "@real/doc"}, {"sub/link", "@mid"}}, "sub/link"},
        {"a link to a link beside it", {{"real/mid", "doc"}, {"link", "real/mid"}}, "link"},
    };
    for (const std::string suffix : {".txt", ".docx"}) {
        for (const auto& c : cases) {
            const std::string what = c.what + suffix;
            test::TemporaryDirectory dir;
            fs::create_directories(dir / "real");
            fs::create_directories(dir / "sub");
            const fs::path document = dir / "real" / ("doc" + suffix);
            MakeTranscript(document, suffix);
            std::vector<std::pair<fs::path, fs::path>> made;
            for (const auto& [link, names] : c.links) {
                const std::string target = names + suffix;
                const fs::path named =
                    target.starts_with('@') ? dir / target.substr(1) : fs::path(target);
                fs::create_symlink(named, dir / (link + suffix));
                made.emplace_back(dir / (link + suffix), named);
            }
            const QString edited = SaveEdited(test::PathIn(dir, c.opened + suffix));
            ASSERT_FALSE(edited.startsWith(u"failed")) << what << ": " << edited.toStdString();
            for (const auto& [link, named] : made) {
                std::error_code error;
                EXPECT_EQ(fs::read_symlink(link, error), named) << what << ": " << link;
            }
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(document))) << what;
            EXPECT_EQ(TextAt(document), edited) << what;
            for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(name.starts_with('.')) << what << ": " << name << " left behind";
            }
        }
    }
}

// A file with other hard links is rewritten in place: a renamed copy would leave the other
// names with the old text.
TEST(SaveText, EveryHardLinkSeesTheSave) {
    const struct {
        const char* what;
        const char* other;  // the other name
    } cases[] = {
        {"a second name beside it", "copy"},
        {"a second name in another folder", "sub/copy"},
    };
    for (const std::string suffix : {".txt", ".docx"}) {
        for (const auto& c : cases) {
            const std::string what = c.what + suffix;
            test::TemporaryDirectory dir;
            fs::create_directories(dir / "sub");
            const fs::path file = dir / ("doc" + suffix);
            const fs::path other = dir / (c.other + suffix);
            MakeTranscript(file, suffix);
            fs::create_hard_link(file, other);
            const ino_t inode = InodeOf(file);
            const QString edited = SaveEdited(test::PathIn(dir, "doc" + suffix));
            ASSERT_FALSE(edited.startsWith(u"failed")) << what << ": " << edited.toStdString();
            EXPECT_EQ(InodeOf(file), inode) << what;
            EXPECT_EQ(InodeOf(other), inode) << what;
            EXPECT_EQ(TextAt(other), edited) << what;
            EXPECT_EQ(fs::hard_link_count(file), 2u) << what;
        }
    }
}

// Someone else's file that anyone may write, in a sticky folder (as /tmp is): the folder does
// not let this user rename a copy over it, so it is rewritten in place. Made as root, saved as
// "nobody".
TEST(SaveText, SomeoneElsesFileInAStickyFolder) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "the file must belong to another user: made as root";
    for (const std::string suffix : {".txt", ".docx"}) {
        test::TemporaryDirectory dir;
        fs::permissions(dir.Path(), fs::perms(0755));
        const fs::path shared = dir / "shared";
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms(01777));
        const fs::path file = shared / ("doc" + suffix);
        MakeTranscript(file, suffix);
        fs::permissions(file, fs::perms(0666));
        const QString path = QString::fromStdString(file.string());
        const std::string result = test::AsNobody([&] {
            if (::access(shared.c_str(), W_OK | X_OK) != 0)
                return std::string("unreachable");
            const QString edited = SaveEdited(path);
            return edited.startsWith(u"failed") ? edited.toStdString() : std::string();
        });
        if (result == "unreachable")
            GTEST_SKIP() << "\"nobody\" cannot reach " << shared;
        EXPECT_EQ(result, "") << suffix;
        EXPECT_TRUE(TextAt(file).endsWith(u" «правка»")) << suffix;
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << suffix;
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1)
            << suffix;
    }
}

// What a save as .odt must keep: spaces XML would fold, tabs, line breaks within a paragraph,
// empty paragraphs, XML's own characters, and a last empty line.
TEST(SaveOdt, ReadsBackTheSameText) {
    const QString texts[] = {
        QString(),
        QStringLiteral("одна строка"),
        QStringLiteral("  в начале, в  середине и в конце  \r\n\r\n\t после табуляции\r\n"),
        QStringLiteral("И: «<b> & “ушёл”» —\u2028Р:\tда \u2028 нет\r\nКонец.\r\n"),
        QStringLiteral("10\u00A0000, из\u2011за, 😀"),
    };
    test::TemporaryDirectory dir;
    for (const QString& text : texts) {
        const QString path = test::PathIn(dir, "t.odt");
        ASSERT_TRUE(test::Succeeded(SaveTranscriptOdt(path, text)));
        const TranscriptReading reading = ReadTranscript(path);
        ASSERT_TRUE(reading.Succeeded()) << reading.Message().toStdString();
        EXPECT_EQ(reading.Value().format, TranscriptFormat::Odt);
        EXPECT_EQ(reading.Value().text, text);
    }
}

TEST(SaveOdt, TheWordProcessorsDocumentSurvivesASaveAsOdt) {
    const TranscriptReading docx = ReadTranscript(test::DocumentFixture("interview.docx"));
    ASSERT_TRUE(docx.Succeeded());
    test::TemporaryDirectory dir;
    ASSERT_TRUE(
        test::Succeeded(SaveTranscriptOdt(test::PathIn(dir, "copy.odt"), docx.Value().text)));
    EXPECT_EQ(ReadTranscript(test::PathIn(dir, "copy.odt")).Value().text, docx.Value().text);
}

// How a reader tells an OpenDocument file: its first entry is "mimetype", stored uncompressed,
// so that the media type stands at a fixed place in the file.
// What XML cannot carry is counted before a save turns it into U+FFFD; what it can is not.
TEST(SaveOdt, CountsWhatBecomesTheReplacementCharacter) {
    const struct {
        QString text;
        qsizetype replaced;
    } cases[] = {
        {u"a\tb\r\nc\u2028d\re\nf\u2029g «ж» 😀"_qs, 0},
        {u"page\fbreak, vertical\vtab"_qs, 2},
        {u"\uFFFE\uFFFF\u0001"_qs + QChar(0xD800) + u"x"_qs + QChar(0xDC00), 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountOdtReplaced(c.text), c.replaced) << c.text.toStdString();
        const QString back = QString::fromUtf8(OdtContentXml(c.text));
        EXPECT_EQ(back.count(u'\uFFFD'), c.replaced) << c.text.toStdString();
    }
}

TEST(SaveOdt, StartsWithItsMediaTypeStored) {
    test::TemporaryDirectory dir;
    ASSERT_TRUE(test::Succeeded(SaveTranscriptOdt(test::PathIn(dir, "t.odt"), u"x"_qs)));
    const std::string bytes = test::ReadBytes(dir / "t.odt");
    ASSERT_GT(bytes.size(), 38u + 39u);
    EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(bytes.substr(8, 2), std::string("\0\0", 2));  // compression method: stored
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    const auto extra = static_cast<unsigned char>(bytes[28]) | bytes[29] << 8;
    EXPECT_EQ(bytes.substr(38 + extra, 39), "application/vnd.oasis.opendocument.text");
}

}  // namespace
}  // namespace morv
