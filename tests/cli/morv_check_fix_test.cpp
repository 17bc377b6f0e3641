// morv-check --diff and --fix as a user runs them: the confident fixes only, a .txt changed in
// nothing but them whatever its encoding and line ends, the diff that patch applies to give the
// same bytes, documents patched as the window saves them (tracked changes on request), and
// files that cannot be read exactly left alone.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "documents/document_save.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"

namespace {

const QString kChecker = QStringLiteral(MORV_CHECK_PROGRAM);

struct Ran {
    int status = -1;
    QByteArray out;
    QString err;
};

Ran Start(const QString& program, const QStringList& arguments, const QString& directory) {
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

// Paragraphs with balanced pairs to learn from, then one "(" left open where the place of its
// partner is clear (before "?"), and a "«" whose place is not.
const std::vector<QString> kParagraphs = [] {
    const std::vector<QString> base = {
        QStringLiteral("Инт – Вы помните, как назывался завод (тот, где работал отец)?"),
        QStringLiteral("Респ – Да, «Красный пролетарий». Мы там жили (в бараке) до войны."),
        QStringLiteral("Инт – А в школу ходили (в какую)?"),
        QStringLiteral("Респ – В седьмую. Учительница говорила: «Учитесь, дети»."),
    };
    std::vector<QString> all;
    for (int i = 0; i < 4; ++i)
        all.insert(all.end(), base.begin(), base.end());
    all.push_back(QStringLiteral("Инт – А потом (после войны?"));
    all.push_back(QStringLiteral("Респ – Потом переехали. Мама сказала: «Едем в город."));
    return all;
}();
const QString kFixedParagraph = QStringLiteral("Инт – А потом (после войны)?");
constexpr std::size_t kFixedIndex = 16;

QStringList Fixed(std::vector<QString> paragraphs = kParagraphs) {
    paragraphs[kFixedIndex] = kFixedParagraph;
    return QStringList(paragraphs.begin(), paragraphs.end());
}

QStringList Unfixed() {
    return QStringList(kParagraphs.begin(), kParagraphs.end());
}

// A plain-text file's bytes from its paragraphs: each encoded and followed by its line end.
struct TextForm {
    const char* what;
    std::function<QByteArray(const QString&)> encode;
    std::vector<QByteArray> ends;  // taken in turn, one after each paragraph
    QByteArray start;              // a byte-order mark
    bool lastEnded = true;         // whether the last paragraph has its line end
    // The diff's hunk: lines end at LF for patch, so a file of CR line ends is one line.
    const char* hunk = "@@ -14,5 +14,5 @@";
};

QByteArray Bytes(const TextForm& form, const QStringList& paragraphs) {
    QByteArray bytes = form.start;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        bytes += form.encode(paragraphs[i]);
        if (form.lastEnded || i + 1 < paragraphs.size())
            bytes += form.ends[std::size_t(i) % form.ends.size()];
    }
    return bytes;
}

QByteArray Windows1251(const QString& text) {
    QByteArray bytes;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes += char(u);
        else if (u >= u'А' && u <= u'я')
            bytes += char(0xC0 + (u - u'А'));
        else if (u == u'«')
            bytes += char(0xAB);
        else if (u == u'»')
            bytes += char(0xBB);
        else if (u == u'–')
            bytes += char(0x96);
        else
            ADD_FAILURE() << "no such character in the test's Windows-1251";
    }
    return bytes;
}

QByteArray Utf16LE(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

class MorvCheckFix : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Only the options given decide what is checked, never a Morv.ini beside the program.
        WriteFile("none.ini", "[Choise]\nKavEl=0\nKavEn=0\nkrug=0\nChBany=0\nChBProvResp=0\n");
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray ReadFile(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Ran Check(QStringList arguments) {
        arguments.prepend(QStringLiteral("--checks=guillemets,parentheses"));
        arguments.prepend(QStringLiteral("--settings=none.ini"));
        return Start(kChecker, arguments, dir_.path());
    }

    QTemporaryDir dir_;
};

TEST_F(MorvCheckFix, PlainTextChangesInTheFixOnlyAndTheDiffPatchesToTheSame) {
    const auto utf8 = [](const QString& text) { return text.toUtf8(); };
    const std::vector<TextForm> forms = {
        {"UTF-8, LF", utf8, {"\n"}, {}},
        {"UTF-8, CR LF, no line end after the last line", utf8, {"\r\n"}, {}, false},
        {"UTF-8 with a byte-order mark, CR", utf8, {"\r"}, "\xEF\xBB\xBF", true, "@@ -1,1 +1,1 @@"},
        {"UTF-8, line ends mixed", utf8, {"\n", "\r\n", "\r\r\n"}, {}},
        {"Windows-1251, CR LF", Windows1251, {"\r\n"}, {}},
        {"UTF-16 LE, CR LF", Utf16LE, {Utf16LE(QStringLiteral("\r\n"))}, "\xFF\xFE"},
    };
    for (const TextForm& form : forms) {
        SCOPED_TRACE(form.what);
        const QByteArray before = Bytes(form, Unfixed());
        const QByteArray after = Bytes(form, Fixed());
        WriteFile("t.txt", before);
        const QByteArray& original = before;
        const bool utf16 = std::string(form.what).starts_with("UTF-16");

        const Ran diff = Check({"--diff", "t.txt"});
        EXPECT_EQ(diff.status, 1) << diff.err.toStdString();  // the « is left
        EXPECT_EQ(ReadFile("t.txt"), original) << "--diff alone writes nothing";
        EXPECT_TRUE(diff.err.contains(QStringLiteral("t.txt:17:15: исправление: у ( нет пары")))
            << diff.err.toStdString();
        EXPECT_TRUE(diff.err.contains(QStringLiteral("t.txt:18:39: оставлено: у « нет пары")))
            << diff.err.toStdString();
        if (utf16) {
            EXPECT_TRUE(diff.out.isEmpty());
            EXPECT_TRUE(diff.err.contains(QStringLiteral("UTF-16 в diff не входит")));
        } else {
            EXPECT_TRUE(
                diff.out.startsWith("--- t.txt\n+++ t.txt\n" + QByteArray(form.hunk) + '\n'))
                << diff.out.toStdString();
            WriteFile("fixes.diff", diff.out);
            const Ran patch =
                Start(QStringLiteral("patch"), {"-p0", "-s", "-i", "fixes.diff"}, dir_.path());
            EXPECT_EQ(patch.status, 0) << patch.err.toStdString();
            EXPECT_EQ(ReadFile("t.txt"), after) << "patched";
            WriteFile("t.txt", original);
        }

        const Ran fix = Check({"--fix", "t.txt"});
        EXPECT_EQ(fix.status, 1);
        EXPECT_TRUE(fix.out.isEmpty());
        EXPECT_TRUE(fix.err.contains(QStringLiteral("t.txt: исправлено 1, оставлено 1")))
            << fix.err.toStdString();
        EXPECT_EQ(ReadFile("t.txt"), after) << "fixed";

        const Ran again = Check({"--fix", "t.txt"});
        EXPECT_TRUE(again.err.contains(QStringLiteral("t.txt: исправлено 0, оставлено 1")));
        EXPECT_EQ(ReadFile("t.txt"), after);
    }
}

TEST_F(MorvCheckFix, NothingLeftEndsWithStatusZeroAndDiffsFollowTheFiles) {
    QStringList fixable = Unfixed();
    fixable.removeLast();  // the « whose place is not clear
    WriteFile("a.txt", fixable.join(u'\n').toUtf8());
    WriteFile("b.txt", fixable.join(u'\n').toUtf8());
    const Ran diff = Check({"--diff", "b.txt", "a.txt"});
    EXPECT_EQ(diff.status, 0) << diff.err.toStdString();
    EXPECT_LT(diff.out.indexOf("--- b.txt"), diff.out.indexOf("--- a.txt"));
    EXPECT_EQ(diff.out.count("\n+Инт – А потом (после войны)?"), 2);
    // The last line has no line end: the diff says so, as diff -u does.
    EXPECT_EQ(diff.out.count("\\ No newline at end of file\n"), 4) << diff.out.toStdString();

    const Ran fix = Check({"--fix", "--diff", "a.txt"});
    EXPECT_EQ(fix.status, 0);
    EXPECT_TRUE(fix.out.startsWith("--- a.txt\n"));
    EXPECT_EQ(ReadFile("a.txt"), Fixed().mid(0, fixable.size()).join(u'\n').toUtf8());
}

TEST_F(MorvCheckFix, WhatCannotBeReadExactlyIsNotTouched) {
    // Mostly UTF-8, with one byte that does not decode: read with U+FFFD, which a save would
    // write in its place.
    QByteArray damaged = Unfixed().join(u'\n').toUtf8();
    damaged.insert(10, "\xFF");
    WriteFile("damaged.txt", damaged);
    WriteFile("good.txt", Unfixed().join(u'\n').toUtf8());

    struct Case {
        const char* what;
        QStringList arguments;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"undecodable bytes", {"--fix", "damaged.txt"}, "не читаются в его кодировке"},
        {"the same for --diff", {"--diff", "damaged.txt"}, "не читаются в его кодировке"},
        {"standard input", {"--fix", "-"}, "не стандартный ввод"},
        {"a file that is not there", {"--fix", "missing.txt"}, "missing.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran run = Check(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("файл не изменён")));
        EXPECT_EQ(ReadFile("damaged.txt"), damaged);
    }
    // A file refused does not stop the others.
    const Ran both = Check({"--fix", "damaged.txt", "good.txt"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(ReadFile("good.txt"), Fixed().join(u'\n').toUtf8());

    const Ran tracked = Check({"--diff", "--track-changes", "good.txt"});
    EXPECT_EQ(tracked.status, 2) << "--track-changes without --fix";
}

// The documents' text: the pane's, paragraphs joined by CR LF.
QString PaneText(const QStringList& paragraphs) {
    return paragraphs.join(QStringLiteral("\r\n"));
}

TEST_F(MorvCheckFix, DocumentsArePatchedInPlaceAsTheWindowSavesThem) {
    // An OpenDocument text and a Word document (the fixture's package, its body laid over with
    // the paragraphs) holding the text.
    ASSERT_TRUE(
        morv::SaveTranscriptOdt(Path(QStringLiteral("t.odt")), PaneText(Unfixed())).Succeeded());
    QFile word(QStringLiteral(MORV_DOCUMENTS "/interview.docx"));
    ASSERT_TRUE(word.open(QIODevice::ReadOnly));
    const morv::DocumentPatching docx =
        morv::PatchDocumentBytes(word.readAll(), PaneText(Unfixed()));
    ASSERT_TRUE(docx.Succeeded()) << docx.Message().toStdString();
    WriteFile("t.docx", docx.Value().bytes);
    WriteFile("tracked.docx", docx.Value().bytes);

    for (const char* name : {"t.odt", "t.docx"}) {
        SCOPED_TRACE(name);
        const QByteArray before = ReadFile(name);
        const Ran diff = Check({"--diff", name});
        EXPECT_EQ(diff.status, 1);
        EXPECT_TRUE(diff.out.isEmpty()) << "a document's bytes are no diff";
        EXPECT_TRUE(diff.err.contains(QStringLiteral("документ в diff не входит")));
        EXPECT_EQ(ReadFile(name), before);

        const Ran fix = Check({"--fix", name});
        EXPECT_EQ(fix.status, 1) << fix.err.toStdString();
        EXPECT_TRUE(fix.err.contains(QStringLiteral("исправлено 1, оставлено 1")));
        const morv::TranscriptReading read = morv::ReadTranscript(Path(name));
        ASSERT_TRUE(read.Succeeded());
        EXPECT_EQ(read.Value().text, PaneText(Fixed()));
    }

    const Ran tracked = Check({"--fix", "--track-changes", "tracked.docx"});
    EXPECT_EQ(tracked.status, 1) << tracked.err.toStdString();
    const QByteArray bytes = ReadFile("tracked.docx");
    const std::unique_ptr<morv::ZipArchive> archive = morv::ZipArchive::Open(bytes);
    ASSERT_TRUE(archive);
    const morv::ZipEntry body = archive->Read("word/document.xml");
    ASSERT_TRUE(body.Succeeded());
    EXPECT_TRUE(body.Value().contains("<w:ins ")) << "the fix as a tracked insertion";
    const morv::TranscriptReading read = morv::ReadTranscript(Path("tracked.docx"));
    ASSERT_TRUE(read.Succeeded());
    EXPECT_EQ(read.Value().text, PaneText(Fixed()));
}

}  // namespace
