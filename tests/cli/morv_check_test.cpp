// morv-check as scripts and editors use it: options, formats, exit statuses, bad files among
// good ones, standard input, parallel runs, and where its settings come from.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const QString kChecker = QStringLiteral(MORV_CHECK_PROGRAM);

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

Outcome RunProgram(
    const QString& program, const QStringList& arguments, const QString& directory,
    const QByteArray& input = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(environment);
    process.start();
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A folder of transcripts, and a settings file that ticks nothing, so that only the options
// given decide what is checked (a Morv.ini beside the built program must not).
class MorvCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Write("speakers.txt",
              u"Вступление\r\nИнт – вопрос\r\nРесп – ответ\r\nРесп – ещё\r\nИнт – вопрос2");
        Write("marks.txt", u"x «a» y «b\n(c\n");  // lone LF line breaks, as many editors save
        Write("pair.txt", u"x1 x2\r\nx3");
        Write("clean.txt", u"«a» (b)");
        Write("none.ini",
              u"[Choise]\nKavEl=0\nKavEn=0\nkrug=0\nChBany=0\nChBProvResp=0\n[Symb]\nValue=10\n");
    }

    void Write(const QString& name, QStringView text) {
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    Outcome Check(QStringList arguments, const QByteArray& input = {}) {
        arguments.prepend(QStringLiteral("--settings=none.ini"));
        return RunProgram(kChecker, arguments, dir_.path(), input);
    }

    QTemporaryDir dir_;
};

struct FormatCase {
    const char* what;
    QStringList arguments;
    int status;
    std::u16string out;
};

TEST_F(MorvCheck, EachFormatForATableOfOptionsAndFiles) {
    const std::vector<FormatCase> cases = {
        {"speakers, gnu",
         {"--checks=speakers", "--skip=2", "--separator=–", "speakers.txt"},
         1,
         u"speakers.txt:4:6: warning: повторяется говорящий \"Респ\": \"– ещё↵Инт\"\n"},
        {"speakers, report: an excerpt over a line break shows as two lines",
         {"--checks=speakers", "--skip=2", "--format=report", "speakers.txt"},
         1,
         u"<<<ПРЕДПОЛОЖИТЕЛЬНО ОШИБКА В ИДЕНТИФИКАЦИИ>>>\n– ещё\nИнт\n\n\n"},
        {"speakers, another separator: nothing found",
         {"--checks=speakers", "--skip=2", "--separator=:", "speakers.txt"},
         0,
         u""},
        {"an unclosed « over LF line breaks, gnu",
         {"--checks=guillemets", "marks.txt"},
         1,
         u"marks.txt:1:9: warning: лишняя открывающая «: \"«b↵(c↵\"\n"
         u"marks.txt: note: « - 2; » - 1\n"},
        {"the same, report: the excerpt's last line break leaves an empty line",
         {"--checks=guillemets", "--format=report", "marks.txt"},
         1,
         u"ОТКРЫВАЮЩИЕСЯ «:\n«b\n(c\n\n\n« - 2; » - 1\n"},
        {"one-unit custom pair, excerpt 3, with the equal-count notice",
         {"--checks=guillemets,custom", "--pair=x", "--excerpt=3", "--format=report", "pair.txt"},
         1,
         u"ЗАКРЫВАЮЩИЕСЯ »:\nОТКРЫВАЮЩИЕСЯ x:\nx1 \nx2\nx3\n\n« - 0; » - 0x - 3;  - 0\n"
         u"Количество равное «». Все правильно.\n"},
        {"the same, gnu",
         {"--checks=guillemets,custom", "--pair=x", "--excerpt=3", "pair.txt"},
         1,
         u"pair.txt:1:1: warning: лишняя открывающая x: \"x1 \"\n"
         u"pair.txt:1:4: warning: лишняя открывающая x: \"x2↵\"\n"
         u"pair.txt:2:1: warning: лишняя открывающая x: \"x3\"\n"
         u"pair.txt: note: « - 0; » - 0x - 3;  - 0\n"},
        {"surplus closing marks, excerpt before the mark",
         {"--checks=custom", "--pair=ab", "--excerpt=2", "-"},
         1,
         u"-:1:2: warning: лишняя закрывающая b: \"xb\"\n"
         u"-:2:1: warning: лишняя закрывающая b: \"↵\"\n"
         u"-: note: a - 0; b - 3\n"},
        {"balanced file: only the counts",
         {"--checks=guillemets,parentheses", "clean.txt"},
         0,
         u"clean.txt: note: « - 1; » - 1( - 1; ) - 1\n"},
        {"several files in report format carry their names",
         {"--checks=parentheses", "--format=report", "clean.txt", "marks.txt"},
         1,
         u"==> clean.txt <==\nЗАКРЫВАЮЩИЕСЯ ):\n\n( - 1; ) - 1\nКоличество равное (). Все "
         u"правильно.\n==> marks.txt <==\nОТКРЫВАЮЩИЕСЯ (:\n(c\n\n\n( - 1; ) - 0\n"},
        {"nothing ticked, report: an empty pane and an empty status line",
         {"--checks=", "--format=report", "clean.txt"},
         0,
         u"\n\n"},
        {"quiet prints nothing but keeps the status",
         {"--checks=guillemets", "--quiet", "marks.txt", "clean.txt"},
         1,
         u""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Standard input, where asked for, holds a text with two surplus closing marks.
        const Outcome outcome = Check(c.arguments, "xb\r\nbb");
        EXPECT_EQ(outcome.out.toStdU16String(), c.out);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, QString());
    }
}

TEST_F(MorvCheck, JsonIsOneDocumentWithCountsAndPlaces) {
    const Outcome outcome = Check({"--format=json", "--checks=speakers,guillemets,custom",
                                   "--pair=()", "--skip=2", "marks.txt", "speakers.txt"});
    EXPECT_EQ(outcome.status, 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(outcome.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray files = document.object().value("files").toArray();
    ASSERT_EQ(files.size(), 2);

    const QJsonObject marks = files[0].toObject();
    EXPECT_EQ(marks.value("file").toString(), "marks.txt");
    const QJsonArray counts = marks.value("counts").toArray();
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts[0].toObject(),
              (QJsonObject{{"open", "«"}, {"close", "»"}, {"opening", 2}, {"closing", 1}}));
    EXPECT_EQ(counts[1].toObject(),
              (QJsonObject{{"open", "("}, {"close", ")"}, {"opening", 1}, {"closing", 0}}));
    const QJsonArray markFindings = marks.value("findings").toArray();
    ASSERT_EQ(markFindings.size(), 2);
    // Offsets count UTF-16 units of the text as the window holds it: lines joined by CR LF.
    EXPECT_EQ(markFindings[0].toObject(), (QJsonObject{{"kind", "surplus-opening"},
                                                       {"mark", "«"},
                                                       {"offset", 8},
                                                       {"line", 1},
                                                       {"column", 9},
                                                       {"excerpt", "«b\r\n(c\r\n"}}));
    EXPECT_EQ(markFindings[1].toObject(), (QJsonObject{{"kind", "surplus-opening"},
                                                       {"mark", "("},
                                                       {"offset", 12},
                                                       {"line", 2},
                                                       {"column", 1},
                                                       {"excerpt", "(c\r\n"}}));
    EXPECT_EQ(marks.value("status").toString(), "« - 2; » - 1( - 1; ) - 0");
    EXPECT_EQ(marks.value("notices").toArray(), QJsonArray());

    const QJsonArray speakerFindings = files[1].toObject().value("findings").toArray();
    ASSERT_EQ(speakerFindings.size(), 1);
    EXPECT_EQ(speakerFindings[0].toObject(), (QJsonObject{{"kind", "repeated-speaker"},
                                                          {"mark", "–"},
                                                          {"offset", 45},
                                                          {"line", 4},
                                                          {"column", 6},
                                                          {"excerpt", "– ещё\r\nИнт"},
                                                          {"speaker", "Респ"}}));
    EXPECT_EQ(files[1].toObject().value("notices").toArray(),
              (QJsonArray{"Количество равное «». Все правильно.",
                          "Количество равное (). Все правильно."}));
}

TEST_F(MorvCheck, ABadFileIsReportedAndTheOthersStillChecked) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.txt"));
    for (const char* format : {"gnu", "json"}) {
        SCOPED_TRACE(format);
        const Outcome outcome = Check({"--checks=guillemets", QStringLiteral("--format=") + format,
                                       "marks.txt", "missing.txt", "folder.txt", "clean.txt"});
        EXPECT_EQ(outcome.status, 2);
        const QStringList errors = outcome.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(errors.size(), 2) << outcome.err.toStdString();
        EXPECT_TRUE(errors[0].startsWith("morv-check: missing.txt: ")) << errors[0].toStdString();
        EXPECT_TRUE(errors[1].startsWith("morv-check: folder.txt: ")) << errors[1].toStdString();
        if (QString(format) == "gnu") {
            EXPECT_EQ(outcome.out.toStdU16String(),
                      u"marks.txt:1:9: warning: лишняя открывающая «: \"«b↵(c↵\"\n"
                      u"marks.txt: note: « - 2; » - 1\n"
                      u"clean.txt: note: « - 1; » - 1\n");
        } else {
            const QJsonArray files =
                QJsonDocument::fromJson(outcome.out.toUtf8()).object().value("files").toArray();
            ASSERT_EQ(files.size(), 4);
            EXPECT_TRUE(files[1].toObject().contains("error"));
            EXPECT_EQ(files[3].toObject().value("status").toString(), "« - 1; » - 1");
        }
    }
}

TEST_F(MorvCheck, BadOptionsEndWithStatusTwo) {
    const std::vector<QStringList> cases = {
        {"--bogus", "clean.txt"},
        {"--excerpt=1001", "clean.txt"},
        {"--excerpt=ten", "clean.txt"},
        {"--skip=-1", "clean.txt"},
        {"--separator=––", "clean.txt"},
        {"--separator=", "clean.txt"},
        {"--pair=", "clean.txt"},
        {"--pair=abc", "clean.txt"},
        {"--pair=\U0001F600", "clean.txt"},
        {"--checks=guillemets,dashes", "clean.txt"},
        {"--format=xml", "clean.txt"},
        {"--jobs=0", "clean.txt"},
        {"--excerpt"},
        {"--checks=guillemets"},  // no file
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome outcome = Check(arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, QString());
        EXPECT_TRUE(outcome.err.startsWith("morv-check: ")) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.endsWith("Подробнее: morv-check --help\n"));
    }
    const Outcome missing =
        RunProgram(kChecker, {"--settings=nowhere.ini", "clean.txt"}, dir_.path());
    EXPECT_EQ(missing.status, 2);
}

TEST_F(MorvCheck, StandardInputIsCheckedLikeAFile) {
    QFile file(dir_.filePath("speakers.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const char* format : {"gnu", "report", "json"}) {
        SCOPED_TRACE(format);
        const QStringList options = {"--checks=speakers,guillemets", "--skip=2",
                                     QStringLiteral("--format=") + format};
        const Outcome fromFile = Check(options + QStringList{"speakers.txt"});
        const Outcome fromInput = Check(options + QStringList{"-"}, "\xEF\xBB\xBF" + bytes);
        QString expected = fromFile.out;
        expected.replace("speakers.txt", "-");
        EXPECT_EQ(fromInput.out, expected);
        EXPECT_EQ(fromInput.status, 1);
    }
}

// A text of nothing but opening marks: past the limit findings are counted, not kept, and the
// counts still cover the whole text.
TEST_F(MorvCheck, FindingsPastTheLimitAreCountedNotListed) {
    const QByteArray marks = QString(100003, u'«').toUtf8();
    const Outcome json = Check({"--checks=guillemets", "--format=json", "-"}, marks);
    EXPECT_EQ(json.status, 1);
    const QJsonObject file =
        QJsonDocument::fromJson(json.out.toUtf8()).object()[u"files"].toArray()[0].toObject();
    EXPECT_EQ(file[u"findings"].toArray().size(), 100000);
    EXPECT_EQ(file[u"omittedFindings"].toInt(), 3);
    EXPECT_EQ(file[u"status"].toString(), u"« - 100003; » - 0"_qs);
    EXPECT_TRUE(json.err.contains(u"ещё 3 не показаны")) << json.err.toStdString();

    const Outcome gnu = Check({"--checks=guillemets", "-"}, marks);
    EXPECT_EQ(gnu.out.count(u": warning: "_qs), 100000);
    EXPECT_TRUE(gnu.out.endsWith(u"-: note: « - 100003; » - 0\n"_qs));

    const Outcome few = Check({"--checks=guillemets", "--format=json", "-"}, "««");
    EXPECT_FALSE(few.out.contains(u"omittedFindings"));
    EXPECT_TRUE(few.err.isEmpty());
}

// A file whose name is not UTF-8 (byte 0xFF), as a shell passes it: checked, not "не найден".
TEST_F(MorvCheck, ANameThatIsNotUtf8IsRead) {
    ASSERT_EQ(std::rename(QFile::encodeName(dir_.filePath("marks.txt")).constData(),
                          (QFile::encodeName(dir_.path()) + "/x\xFF.txt").constData()),
              0);
    const Outcome outcome = RunProgram(
        QStringLiteral("/bin/sh"),
        {"-c", "exec \"$0\" --settings=none.ini --checks=guillemets \"$(printf 'x\\377.txt')\"",
         kChecker},
        dir_.path());
    EXPECT_EQ(outcome.status, 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.contains(u".txt:1:9: warning:")) << outcome.out.toStdString();
    std::remove((QFile::encodeName(dir_.path()) + "/x\xFF.txt").constData());  // Qt cannot
}

// A pipe that never ends is read up to the limit on files, then refused.
TEST_F(MorvCheck, StandardInputStopsAtTheLimitOnFiles) {
    QProcess process;
    process.setProgram(kChecker);
    process.setArguments({"--settings=none.ini", "-"});
    process.setWorkingDirectory(dir_.path());
    process.setStandardInputFile(QStringLiteral("/dev/zero"));
    process.start();
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(u"больше 512 МБ"));
}

// Many files in parallel come out exactly as one at a time: in the order given.
TEST_F(MorvCheck, JobsDoNotChangeTheOutput) {
    QStringList files;
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("t%1.txt").arg(i);
        QString text;
        for (int p = 0; p < 200 + 37 * (i % 7); ++p) {
            text += (p % 3 == i % 3 ? QStringLiteral("Респ – «слово ")
                                    : QStringLiteral("Инт – (другое) ")) +
                    QString::number(p) +
                    (p % 5 == 0 ? QStringLiteral("»\r\n") : QStringLiteral("\r\n"));
        }
        Write(name, text);
        files << name;
    }
    files.insert(30, "missing.txt");
    for (const char* format : {"gnu", "report", "json"}) {
        SCOPED_TRACE(format);
        const QStringList options = {"--checks=speakers,guillemets,parentheses", "--skip=2",
                                     QStringLiteral("--format=") + format};
        const Outcome one = Check(options + QStringList{"--jobs=1"} + files);
        const Outcome eight = Check(options + QStringList{"--jobs=8"} + files);
        EXPECT_EQ(one.status, 2);
        EXPECT_FALSE(one.out.isEmpty());
        EXPECT_EQ(eight.out, one.out);
        EXPECT_EQ(eight.err, one.err);
        EXPECT_EQ(eight.status, one.status);
    }
}

// Without options the checker does what the window would: Morv.ini beside morv-check (or beside
// Morv on the PATH) decides, and without one the window's defaults apply. The file is only read.
TEST_F(MorvCheck, DefaultsComeFromMorvIniBesideTheProgram) {
    QTemporaryDir installed;
    const QString copy = installed.filePath("morv-check");
    ASSERT_TRUE(QFile::copy(kChecker, copy));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", installed.path());
    environment.insert("XDG_CONFIG_HOME", installed.filePath("config"));  // no user's own file

    // No Morv.ini: every box ticked, excerpt 10, the custom pair [].
    const Outcome defaults =
        RunProgram(copy, {"--format=report", "marks.txt"}, dir_.path(), {}, environment);
    EXPECT_EQ(defaults.out.split(u'\n').value(0), "<<<ПРЕДПОЛОЖИТЕЛЬНО ОШИБКА В ИДЕНТИФИКАЦИИ>>>");
    EXPECT_TRUE(defaults.out.contains("« - 2; » - 1“ - 0; ” - 0( - 1; ) - 0[ - 0; ] - 0\n"));
    EXPECT_FALSE(QFile::exists(installed.filePath("Morv.ini")));

    const QByteArray ini =
        "[Symb]\r\nValue=3\r\n[Choise]\r\nKavEl=1\r\nKavEn=0\r\nkrug=0\r\nChBany=1\r\n"
        "ChBProvResp=0\r\n[Any]\r\nKey=xa\r\n";
    {
        QFile file(installed.filePath("Morv.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    const QFileInfo before(installed.filePath("Morv.ini"));
    const Outcome stored = RunProgram(copy, {"pair.txt"}, dir_.path(), {}, environment);
    EXPECT_EQ(stored.out.toStdU16String(),
              u"pair.txt:1:1: warning: лишняя открывающая x: \"x1 \"\n"
              u"pair.txt:1:4: warning: лишняя открывающая x: \"x2↵\"\n"
              u"pair.txt:2:1: warning: лишняя открывающая x: \"x3\"\n"
              u"pair.txt: note: « - 0; » - 0x - 3; a - 0\n");
    // Options win over the file.
    const Outcome overridden =
        RunProgram(copy, {"--pair=[]", "--excerpt=1", "pair.txt"}, dir_.path(), {}, environment);
    EXPECT_EQ(overridden.out.toStdU16String(), u"pair.txt: note: « - 0; » - 0[ - 0; ] - 0\n");

    QFile file(installed.filePath("Morv.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ini);
    EXPECT_EQ(QFileInfo(installed.filePath("Morv.ini")).lastModified(), before.lastModified());
}

// Files as a word processor saved them are read as the window reads them: the same interview as
// .docx, .odt and flat .odt gives the same report; an old .doc is refused with the reader's word.
TEST(MorvCheckDocuments, DocumentFormatsGiveOneReport) {
    const QString data = QStringLiteral(MORV_DOCUMENTS);
    if (!QFileInfo::exists(data + "/interview.docx")) {
        GTEST_SKIP() << "no document fixtures in this tree";
    }
    const QStringList options = {"--format=report",
                                 "--checks=speakers,guillemets,quotes,parentheses", "--skip=2"};
    QStringList reports;
    for (const char* name : {"interview.docx", "interview.odt", "interview.fodt"}) {
        const Outcome outcome = RunProgram(kChecker, options + QStringList{name}, data);
        EXPECT_EQ(outcome.err, QString()) << name;
        reports << outcome.out;
    }
    EXPECT_TRUE(reports[0].contains("« - 1; » - 1“ - 1; ” - 1( - 0; ) - 0\n"));
    EXPECT_EQ(reports[1], reports[0]);
    EXPECT_EQ(reports[2], reports[0]);

    const Outcome old = RunProgram(kChecker, {"interview.docx", "interview.doc"}, data);
    EXPECT_EQ(old.status, 2);
    EXPECT_TRUE(old.err.startsWith("morv-check: interview.doc: ")) << old.err.toStdString();
    EXPECT_TRUE(old.out.startsWith("interview.docx")) << old.out.toStdString();
}

TEST_F(MorvCheck, HelpAndVersion) {
    const Outcome help = RunProgram(kChecker, {"--help"}, dir_.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Использование: morv-check [параметры] ФАЙЛ...\n"));
    EXPECT_TRUE(help.out.contains("--format ФОРМАТ"));
    const Outcome version = RunProgram(kChecker, {"--version"}, dir_.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "morv-check " MORV_VERSION "\n");
}

#ifdef MORV_PROGRAM
// The window's program answers --help and --version without a display and without a window.
TEST(Morv, HelpAndVersionNeedNoDisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    QTemporaryDir dir;
    const Outcome help = RunProgram(MORV_PROGRAM, {"--help"}, dir.path(), {}, environment);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Использование: Morv")) << help.out.toStdString();
    EXPECT_EQ(help.err, QString());
    const Outcome version = RunProgram(MORV_PROGRAM, {"--version"}, dir.path(), {}, environment);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Morv " MORV_VERSION "\n");
    EXPECT_EQ(version.err, QString());
}
#endif

}  // namespace
