// Reading transcripts from the files a word processor and a text editor really write, and from
// every kind of file that is not one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <filesystem>

#include <QFile>

#include "documents/document_save.h"
#include "documents/native_file_names.h"
#include "documents/save_plan.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"
#include "documents_test_files.h"

namespace morv {
namespace {

// What the word processor's fixture holds, as the pane gets it: the footnote, the comment, the
// header and the tracked deletion left out, the tracked insertion kept, the table's cells a
// paragraph each, the line break within a paragraph as U+2028.
const QString kInterview = QStringLiteral(
    "Интервью № 1\r\n"
    "И: «Здравствуйте!» — сказал он – и “ушёл”.\r\n"
    "Р:\tОтвет с табуляцией\u2028и переносом строки.\r\n"
    "Три  пробела, 10\u00A0000 рублей, из\u2011за.\r\n"
    "Текст со вставкой и правкой.\r\n"
    "Сноска и комментарий.\r\n"
    "Первый пункт\r\n"
    "Второй пункт\r\n"
    "А1\r\n"
    "Б1\r\n"
    "Б1, второй абзац\r\n"
    "А2\r\n"
    "Б2\r\n"
    "\r\n"
    "Конец.");

// The hidden fixtures as the pane gets them: their hidden text left out.
const QString kHidden = QStringLiteral(
    "Интервью № 2\r\n"
    "И: Вы помните тот день?\r\n"
    "Р: Да, конечно, это было в мае.\r\n"
    "И: А что было потом?\r\n"
    "Р: Потом мы уехали.");

// Two paragraphs, each closed by CR LF, holding quotation marks and dashes. Several plain-text
// fixtures hold them in different encodings and line ends.
const QString kMarks = QStringLiteral("И: «Здравствуйте!» — сказал он – и “ушёл”.\r\nР: Да.\r\n");
// Four paragraphs, each closed by CR LF. The fixtures without a byte order mark and the code-page
// fixtures hold them, some of them after kMarks.
const QString kRussian = QStringLiteral(
    "Интервьюер: Расскажите, пожалуйста, как вы начали работать на заводе.\r\n"
    "Респондент: Сразу после школы, в семьдесят девятом году, меня взяли учеником.\r\n"
    "Интервьюер: Что было самым трудным в первые месяцы?\r\n"
    "Респондент: Ранние смены и холод в цехе зимой, особенно в январе.\r\n");

// A detector takes this Windows-1251 text for Mac Cyrillic.
const QString kDashes = QStringLiteral(
    "Инт – вот значит мы тогда работали на заводе и это было очень интересно.\r\n"
    "Респ – понимаете, потом в деревне у нас жили все вместе, как бы «да» и нет.\r\n");

// One fixture file and what reading it must give: the format, the encoding and line end recorded
// in the layout, and the pane text.
struct ReadCase {
    const char* file;
    TranscriptFormat format;
    TextEncoding encoding;
    LineEnding lineEnding;
    QString text;
};

// Parameterised over ReadCase, one test per fixture.
class ReadTranscriptFile : public testing::TestWithParam<ReadCase> {};

// A successful read must also carry an empty message, so a good fixture raises no warning.
TEST_P(ReadTranscriptFile, GivesThePaneTextAndHowTheFileStoredIt) {
    const ReadCase& c = GetParam();
    const TranscriptReading reading = ReadTranscript(test::DocumentFixture(c.file));
    ASSERT_TRUE(reading.Succeeded()) << reading.Message().toStdString();
    EXPECT_EQ(reading.Message(), QString());
    const Transcript& t = reading.Value();
    // The pane text always has CR LF between paragraphs, even for a file written with LF or CR.
    // Only layout.lineEnding records what the file used.
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.format, c.format);
    EXPECT_EQ(t.layout.encoding, c.encoding);
    EXPECT_EQ(t.layout.lineEnding, c.lineEnding);
}

// The .docx, .odt and .fodt fixtures must give the same text, and so must the hidden ones among
// themselves. A .fodt reads as TranscriptFormat::Odt, and every document reports UTF-8 and CR LF.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadTranscriptFile,
    testing::Values(ReadCase{"interview.docx", TranscriptFormat::Docx, TextEncoding::Utf8,
                             LineEnding::CrLf, kInterview},
                    ReadCase{"interview.odt", TranscriptFormat::Odt, TextEncoding::Utf8,
                             LineEnding::CrLf, kInterview},
                    ReadCase{"interview.fodt", TranscriptFormat::Odt, TextEncoding::Utf8,
                             LineEnding::CrLf, kInterview},
                    ReadCase{"hidden.docx", TranscriptFormat::Docx, TextEncoding::Utf8,
                             LineEnding::CrLf, kHidden},
                    ReadCase{"hidden.odt", TranscriptFormat::Odt, TextEncoding::Utf8,
                             LineEnding::CrLf, kHidden},
                    ReadCase{"hidden.fodt", TranscriptFormat::Odt, TextEncoding::Utf8,
                             LineEnding::CrLf, kHidden},
                    ReadCase{"utf8_lf.txt", TranscriptFormat::PlainText, TextEncoding::Utf8,
                             LineEnding::Lf, kMarks},
                    ReadCase{"utf8_cr.txt", TranscriptFormat::PlainText, TextEncoding::Utf8,
                             LineEnding::Cr, kMarks},
                    ReadCase{"utf8_bom_crlf.txt", TranscriptFormat::PlainText,
                             TextEncoding::Utf8WithBom, LineEnding::CrLf, kMarks},
                    ReadCase{"utf16le_crlf.txt", TranscriptFormat::PlainText, TextEncoding::Utf16LE,
                             LineEnding::CrLf, kMarks},
                    ReadCase{"utf16be_lf.txt", TranscriptFormat::PlainText, TextEncoding::Utf16BE,
                             LineEnding::Lf, kMarks},
                    ReadCase{"utf16le_nomark_crlf.txt", TranscriptFormat::PlainText,
                             TextEncoding::Utf16LE, LineEnding::CrLf, kMarks + kRussian},
                    ReadCase{"utf16be_nomark_lf.txt", TranscriptFormat::PlainText,
                             TextEncoding::Utf16BE, LineEnding::Lf, kRussian},
                    ReadCase{"windows1251_crlf.txt", TranscriptFormat::PlainText,
                             TextEncoding::Windows1251, LineEnding::CrLf, kMarks + kRussian},
                    ReadCase{"windows1251_dashes.txt", TranscriptFormat::PlainText,
                             TextEncoding::Windows1251, LineEnding::CrLf, kDashes},
                    ReadCase{"koi8r_lf.txt", TranscriptFormat::PlainText, TextEncoding::Koi8R,
                             LineEnding::Lf, kRussian},
                    ReadCase{"cp866_crlf.txt", TranscriptFormat::PlainText, TextEncoding::Ibm866,
                             LineEnding::CrLf, kRussian}),
    [](const testing::TestParamInfo<ReadCase>& info) {
        // Turns the file name into a test name by replacing each character that is not a letter or
        // digit with '_'. "utf8_bom_crlf.txt" becomes "utf8_bom_crlf_txt", as gtest accepts only
        // letters, digits and underscores in names.
        std::string name = info.param.file;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

// A fixture that must be refused, and a fragment of the message for it.
struct RefusedCase {
    const char* file;
    const char* says;  // a part of the message that tells what is wrong
};

// Parameterised over RefusedCase, one test per bad fixture.
class RefuseFile : public testing::TestWithParam<RefusedCase> {};

// The message must name the file inside «» and also contain the case's reason.
TEST_P(RefuseFile, NamesTheFileAndSaysWhy) {
    const RefusedCase& c = GetParam();
    const TranscriptReading reading = ReadTranscript(test::DocumentFixture(c.file));
    EXPECT_FALSE(reading.Succeeded());
    EXPECT_TRUE(reading.Message().contains(QStringLiteral("«%1»").arg(QString::fromUtf8(c.file))))
        << reading.Message().toStdString();
    EXPECT_TRUE(reading.Message().contains(QString::fromUtf8(c.says)))
        << reading.Message().toStdString();
}

// The archive cases name the part that is missing, malformed or written twice. bomb.docx must be
// refused with the size limit in its message.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, RefuseFile,
    testing::Values(RefusedCase{"interview.doc", "Сохраните его в Word или LibreOffice как .docx"},
                    RefusedCase{"interview.rtf", "RTF"}, RefusedCase{"picture.png", "не текст"},
                    RefusedCase{"binary.bin", "не текст"},
                    RefusedCase{"other.zip", "не текстовый документ"},
                    RefusedCase{"empty.txt", "пуст"}, RefusedCase{"truncated.docx", "повреждён"},
                    RefusedCase{"corrupt.docx", "повреждён"},
                    RefusedCase{"no_document.docx", "нет текста документа (word/document.xml)"},
                    RefusedCase{"malformed.docx", "(word/document.xml) испорчен (строка 1"},
                    RefusedCase{"malformed.odt", "(content.xml) испорчен"},
                    RefusedCase{"repeated_part.docx", "(word/document.xml) записан в нём дважды"},
                    RefusedCase{"repeated_part.odt", "(content.xml) записан в нём дважды"},
                    RefusedCase{"bomb.docx", "512 МБ"}),
    [](const testing::TestParamInfo<RefusedCase>& info) {
        // The same naming as for ReadTranscriptFile: every character other than a letter or digit
        // becomes '_'.
        std::string name = info.param.file;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

// For a file in another format, the message must list all three formats that can be read: .txt,
// .docx and .odt.
TEST(RefuseFile, FormatsReadAreNamedForWhatIsNoTranscript) {
    for (const char* file : {"interview.doc", "interview.rtf", "picture.png", "other.zip"}) {
        const QString error = ReadTranscript(test::DocumentFixture(file)).Message();
        EXPECT_TRUE(error.contains(u".txt") && error.contains(u".docx") && error.contains(u".odt"))
            << error.toStdString();
    }
}

// A name that does not exist, a folder named like a text file, and a file with every permission
// removed each get their own message.
TEST(RefuseFile, MissingFolderAndUnreadable) {
    test::TemporaryDirectory dir;
    EXPECT_TRUE(ReadTranscript(test::PathIn(dir, "nothing.txt")).Message().contains(u"не найден"));
    std::filesystem::create_directory(dir / "folder.txt");
    EXPECT_TRUE(ReadTranscript(test::PathIn(dir, "folder.txt")).Message().contains(u"папка"));
    // Root can read a file even without permissions, so only the unreadable case is skipped. The
    // two checks above it still run.
    if (test::RunningAsRoot())
        GTEST_SKIP() << "root reads every file";
    test::WriteBytes(dir / "locked.txt", "text");
    std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::none);
    const QString error = ReadTranscript(test::PathIn(dir, "locked.txt")).Message();
    EXPECT_TRUE(error.contains(u"«locked.txt»") && error.contains(u"нет прав на чтение"))
        << error.toStdString();
}

// Opening a FIFO for reading would block until a writer appears, so this test would hang unless
// the reader refuses the FIFO as not a regular file.
TEST(RefuseFile, AFifoIsNotWaitedOn) {
    test::TemporaryDirectory dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_TRUE(ReadTranscript(test::PathIn(dir, "pipe")).Message().contains(u"не обычный файл"));
}

// A name that is not UTF-8 (byte 0xFF), given on the command line: a text or a document is
// read by the bytes of its name; a save under the name Qt makes of it (with U+FFFD) is refused
// rather than written to another file, and a save under another name takes the document's
// contents from the file itself.
TEST(ReadTranscriptFile, ANameThatIsNotUtf8) {
    // Both the missing file and the folder have a 0xFF byte in their names, so their messages are
    // checked for names that are not UTF-8 as well.
    test::TemporaryDirectory dir;
    const std::string missing = (dir / "b\xFF.txt").string();
    std::filesystem::create_directory(dir / "c\xFF");
    const std::string folder = (dir / "c\xFF").string();
    const struct {
        const char* name;
        const char* fixture;  // a document to copy; else the text below as UTF-8
        QString text;
    } cases[] = {
        {"a\xFF\xFE.txt", nullptr, u"«текст»"_qs},
        {"d\xFF.docx", "interview.docx", kInterview},
    };
    // A plain-text case is written as the UTF-8 of its text, and a document case is a copy of its
    // fixture.
    std::vector<std::string> natives;
    for (const auto& c : cases) {
        natives.push_back((dir / c.name).string());
        if (c.fixture)
            std::filesystem::copy_file(test::DocumentFixture(c.fixture).toStdString(),
                                       natives.back());
        else
            test::WriteBytes(natives.back(), c.text.toStdString());
    }
    // The five names as a command line would give them, program name first. The count passed with
    // them is 5.
    const char* argv[] = {"Morv", missing.c_str(), folder.c_str(), natives[0].c_str(),
                          natives[1].c_str()};
    RememberNativeFileNames(5, argv);
    // The QString that decodeName makes of the raw bytes must still lead to the right message for
    // the missing name and the folder.
    EXPECT_TRUE(ReadTranscript(QFile::decodeName(QByteArray::fromStdString(missing)))
                    .Message()
                    .contains(u"не найден"));
    EXPECT_TRUE(ReadTranscript(QFile::decodeName(QByteArray::fromStdString(folder)))
                    .Message()
                    .contains(u"папка"));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The bytes before the save attempt, so the check below can show that a refused save left
        // the file untouched.
        const std::string before = test::ReadBytes(natives[i]);
        const QString name = QFile::decodeName(QByteArray::fromStdString(natives[i]));
        const TranscriptReading reading = ReadTranscript(name);
        ASSERT_TRUE(reading.Succeeded()) << c.name << ": " << reading.Message().toStdString();
        EXPECT_EQ(reading.Value().text, c.text) << c.name;
        // Only the .docx copy counts as a package.
        EXPECT_EQ(IsPackageFile(name), c.fixture != nullptr) << c.name;

        const QString edited = c.text + u" «правка»"_qs;
        // A save in place under the decoded name is refused for both kinds, and the message names
        // the problem as UTF-8.
        const QString refused = c.fixture ? SaveDocumentInPlace(name, edited).Message()
                                          : SaveTranscriptText(name, edited, {}).Message();
        EXPECT_TRUE(refused.contains(u"не в кодировке UTF-8")) << refused.toStdString();
        EXPECT_EQ(test::ReadBytes(natives[i]), before) << c.name;

        // The copy is named "copy.txt" or "copy.docx", after the extension of the case's name.
        const std::string suffix = std::filesystem::path(c.name).extension().string();
        const QString copy = test::PathIn(dir, "copy" + suffix);
        const ShownFile shown{name, reading.Value().format, reading.Value().layout, false,
                              IsPackageFile(name)};
        // The plan must be kOverDocument for the document and kPlainText for the text. The
        // document copy is built from the original, found by its decoded name.
        const SavePlan plan = PlanSave(shown, copy, FormatForSaveName(copy), edited);
        ASSERT_EQ(plan.way, c.fixture ? SaveWay::kOverDocument : SaveWay::kPlainText) << c.name;
        const TranscriptSaving saved = c.fixture ? SaveDocumentCopy(name, copy, edited)
                                                 : SaveTranscriptText(copy, edited, plan.layout);
        ASSERT_TRUE(test::Succeeded(saved)) << c.name;
        // The copy must read back as the edited text.
        EXPECT_EQ(ReadTranscript(copy).Value().text, edited) << c.name;
    }
    // The folder must hold exactly five entries: the folder made above, the two originals and the
    // two copies. So the missing name was never created, and no refused save made a file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              5);
}

// The format is in the bytes, not in the name: a .docx saved under .txt is still a document,
// and text named .docx is still text.
TEST(ReadTranscriptFile, TellsTheFormatByContents) {
    // A .docx fixture copied under a .txt name must still read as a Word document with the
    // interview text. Plain text under a .docx name must read as text.
    test::TemporaryDirectory dir;
    std::filesystem::copy_file(test::TestDataDirectory() / "documents" / "interview.docx",
                               dir / "renamed.txt");
    const TranscriptReading docx = ReadTranscript(test::PathIn(dir, "renamed.txt"));
    ASSERT_TRUE(docx.Succeeded());
    EXPECT_EQ(docx.Value().format, TranscriptFormat::Docx);
    EXPECT_EQ(docx.Value().text, kInterview);

    test::WriteBytes(dir / "text.docx", "просто текст");
    const TranscriptReading text = ReadTranscript(test::PathIn(dir, "text.docx"));
    ASSERT_TRUE(text.Succeeded());
    EXPECT_EQ(text.Value().text, QStringLiteral("просто текст"));
}

// The package's relationships say where the main document is; it need not be Word's usual
// word/document.xml.
TEST(ReadTranscriptFile, FindsTheMainDocumentWhereThePackageSays) {
    // A package whose relationships list core properties first and the main document second, with
    // an absolute Target. The reader must choose the part by the relationship's Type, not by its
    // place in the list, and find "/word/main.xml" as the part "word/main.xml". Value() assumes
    // MakeZip succeeded.
    const QByteArray docx =
        MakeZip({{"[Content_Types].xml", "<Types/>"},
                 {"_rels/.rels",
                  "<Relationships "
                  "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/package/2006/"
                  "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                  "<Relationship Id=\"r2\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/officeDocument\" Target=\"/word/main.xml\"/></Relationships>"},
                 {"word/main.xml",
                  "<w:document "
                  "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                  "<w:body><w:p><w:r><w:t>main</w:t></w:r></w:p></w:body></w:document>"}})
            .Value();
    // Reads from bytes in memory; the name passed with them is "t.docx".
    const TranscriptReading reading = ReadTranscriptBytes(u"t.docx"_qs, docx);
    ASSERT_TRUE(reading.Succeeded()) << reading.Message().toStdString();
    EXPECT_EQ(reading.Value().text, u"main"_qs);
}

// Mixed line ends all become the pane's paragraphs; the first one is what a save writes.
TEST(ReadTranscriptFile, MixedLineEndsRememberTheFirst) {
    // LF, CR LF, CR and U+2029 each become CR LF in the pane. The layout keeps LF because the
    // first line end is LF. The literal is split so that 'e' is not read as part of the hex escape
    // before it.
    const TranscriptReading reading =
        ReadTranscriptBytes(QStringLiteral("mixed.txt"), QByteArray("a\nb\r\nc\rd\xE2\x80\xA9"
                                                                    "e"));
    ASSERT_TRUE(reading.Succeeded());
    EXPECT_EQ(reading.Value().text, QStringLiteral("a\r\nb\r\nc\r\nd\r\ne"));
    EXPECT_EQ(reading.Value().layout.lineEnding, LineEnding::Lf);
}

}  // namespace
}  // namespace morv
