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
#include <QUrl>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
        // A tab, Cyrillic, wide characters (one outside the BMP), a stress mark; the ( comes
        // first in the text and last in the report.
        Write("places.txt", u"(Инт:\tА вы «помните?\n中文\t\U00020000е\u0301«x\n");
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
    std::u16string out;  // without the lines of marks that have no partner...
    int noPartnerLines;  // ...which are counted: where they suggest a fix depends on the model
};

// The output without the exact pairing's "у « нет пары" lines, and how many there were.
std::pair<std::u16string, int> WithoutNoPartnerLines(const QString& out) {
    QString kept;
    int dropped = 0;
    for (const QString& line : out.split(u'\n')) {
        if (line.contains(QStringLiteral(": warning: у ")) && line.contains(QStringLiteral(" нет пары"))) {
            ++dropped;
            continue;
        }
        kept += line + u'\n';
    }
    kept.chop(1);
    return {kept.toStdU16String(), dropped};
}

TEST_F(MorvCheck, EachFormatForATableOfOptionsAndFiles) {
    const std::vector<FormatCase> cases = {
        {"speakers, gnu",
         {"--checks=speakers", "--skip=2", "--separator=–", "speakers.txt"},
         1,
         u"speakers.txt:4:6: warning: повторяется говорящий \"Респ\": \"– ещё↵Инт\"\n",
         0},
        {"speakers, report: an excerpt over a line break shows as two lines",
         {"--checks=speakers", "--skip=2", "--format=report", "speakers.txt"},
         1,
         u"<<<ПРЕДПОЛОЖИТЕЛЬНО ОШИБКА В ИДЕНТИФИКАЦИИ>>>\n– ещё\nИнт\n\n\n",
         0},
        {"speakers, another separator: nothing found",
         {"--checks=speakers", "--skip=2", "--separator=:", "speakers.txt"},
         0,
         u"",
         0},
        {"an unclosed « over LF line breaks, gnu",
         {"--checks=guillemets", "marks.txt"},
         1,
         u"marks.txt:1:9: warning: лишняя открывающая «: \"«b↵(c↵\"\n"
         u"marks.txt: note: « - 2; » - 1\n",
         1},
        {"the same, report: the excerpt's last line break leaves an empty line",
         {"--checks=guillemets", "--format=report", "marks.txt"},
         1,
         u"ОТКРЫВАЮЩИЕСЯ «:\n«b\n(c\n\n\n« - 2; » - 1\n",
         0},
        {"one-unit custom pair, excerpt 3, with the equal-count notice",
         {"--checks=guillemets,custom", "--pair=x", "--excerpt=3", "--format=report", "pair.txt"},
         1,
         u"ЗАКРЫВАЮЩИЕСЯ »:\nОТКРЫВАЮЩИЕСЯ x:\nx1 \nx2\nx3\n\n« - 0; » - 0x - 3;  - 0\n"
         u"Количество равное «». Все правильно.\n",
         0},
        {"the same, gnu",
         {"--checks=guillemets,custom", "--pair=x", "--excerpt=3", "pair.txt"},
         1,
         u"pair.txt:1:1: warning: лишняя открывающая x: \"x1 \"\n"
         u"pair.txt:1:4: warning: лишняя открывающая x: \"x2↵\"\n"
         u"pair.txt:2:1: warning: лишняя открывающая x: \"x3\"\n"
         u"pair.txt: note: « - 0; » - 0x - 3;  - 0\n",
         0},
        {"surplus closing marks, excerpt before the mark",
         {"--checks=custom", "--pair=ab", "--excerpt=2", "-"},
         1,
         u"-:1:2: warning: лишняя закрывающая b: \"xb\"\n"
         u"-:2:1: warning: лишняя закрывающая b: \"↵\"\n"
         u"-: note: a - 0; b - 3\n",
         3},
        {"gnu: in the order of the text, columns as a terminal shows them",
         {"--checks=guillemets,parentheses", "--excerpt=4", "places.txt"},
         1,
         u"places.txt:1:1: warning: лишняя открывающая (: \"(Инт\"\n"
         u"places.txt:1:14: warning: лишняя открывающая «: \"«пом\"\n"
         u"places.txt:2:12: warning: лишняя открывающая «: \"«x↵\"\n"
         u"places.txt: note: « - 2; » - 0( - 1; ) - 0\n",
         3},
        {"report: in the report's own order",
         {"--checks=guillemets,parentheses", "--excerpt=4", "--format=report", "places.txt"},
         1,
         u"ОТКРЫВАЮЩИЕСЯ «:\n«пом\n«x\n\nОТКРЫВАЮЩИЕСЯ (:\n(Инт\n\n« - 2; » - 0( - 1; ) - 0\n",
         0},
        {"balanced file: only the counts",
         {"--checks=guillemets,parentheses", "clean.txt"},
         0,
         u"clean.txt: note: « - 1; » - 1( - 1; ) - 1\n",
         0},
        {"several files in report format carry their names",
         {"--checks=parentheses", "--format=report", "clean.txt", "marks.txt"},
         1,
         u"==> clean.txt <==\nЗАКРЫВАЮЩИЕСЯ ):\n\n( - 1; ) - 1\nКоличество равное (). Все "
         u"правильно.\n==> marks.txt <==\nОТКРЫВАЮЩИЕСЯ (:\n(c\n\n\n( - 1; ) - 0\n",
         0},
        {"nothing ticked, report: an empty pane and an empty status line",
         {"--checks=", "--format=report", "clean.txt"},
         0,
         u"\n\n",
         0},
        {"quiet prints nothing but keeps the status",
         {"--checks=guillemets", "--quiet", "marks.txt", "clean.txt"},
         1,
         u"",
         0},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Standard input, where asked for, holds a text with two surplus closing marks.
        const Outcome outcome = Check(c.arguments, "xb\r\nbb");
        const auto [out, noPartnerLines] = WithoutNoPartnerLines(outcome.out);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(noPartnerLines, c.noPartnerLines);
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
    ASSERT_EQ(markFindings.size(), 4);
    // Offsets count UTF-16 units of the text as the window holds it: lines joined by CR LF.
    EXPECT_EQ(markFindings[0].toObject(), (QJsonObject{{"kind", "surplus-opening"},
                                                       {"mark", "«"},
                                                       {"offset", 8},
                                                       {"line", 1},
                                                       {"column", 9},
                                                       {"display-column", 9},
                                                       {"excerpt", "«b\r\n(c\r\n"}}));
    EXPECT_EQ(markFindings[1].toObject(), (QJsonObject{{"kind", "surplus-opening"},
                                                       {"mark", "("},
                                                       {"offset", 12},
                                                       {"line", 2},
                                                       {"column", 1},
                                                       {"display-column", 1},
                                                       {"excerpt", "(c\r\n"}}));
    // Then the same marks as the exact pairing names them, each with the one place its partner
    // can go: before the paragraph's end.
    EXPECT_EQ(markFindings[2].toObject(),
              (QJsonObject{{"kind", "no-partner"},
                           {"mark", "«"},
                           {"pair", "«»"},
                           {"offset", 8},
                           {"line", 1},
                           {"column", 9},
                           {"display-column", 9},
                           {"excerpt", "«b\r\n(c\r\n"},
                           {"key", "«»|«|x «a» y |b"},
                           {"suggestions", QJsonArray{QJsonObject{{"action", "insert"},
                                                                  {"text", "»"},
                                                                  {"offset", 10},
                                                                  {"line", 1},
                                                                  {"column", 11},
                                                                  {"score", 1},
                                                                  {"preferred", true}}}}}));
    EXPECT_EQ(markFindings[3].toObject()["kind"].toString(), "no-partner");
    EXPECT_EQ(markFindings[3].toObject()["offset"].toInt(), 12);
    EXPECT_EQ(markFindings[3].toObject()["suggestions"][0]["offset"].toInt(), 14);
    EXPECT_EQ(marks.value("set-aside").toObject(),
              (QJsonObject{{"list-markers", 0}, {"emoticons", 0}, {"apostrophes", 0}}));
    EXPECT_EQ(marks.value("status").toString(), "« - 2; » - 1( - 1; ) - 0");
    EXPECT_EQ(marks.value("notices").toArray(), QJsonArray());

    const QJsonArray speakerFindings = files[1].toObject().value("findings").toArray();
    ASSERT_EQ(speakerFindings.size(), 1);
    EXPECT_EQ(speakerFindings[0].toObject(), (QJsonObject{{"kind", "repeated-speaker"},
                                                          {"mark", "–"},
                                                          {"offset", 45},
                                                          {"line", 4},
                                                          {"column", 6},
                                                          {"display-column", 6},
                                                          {"excerpt", "– ещё\r\nИнт"},
                                                          {"speaker", "Респ"}}));
    EXPECT_EQ(files[1].toObject().value("notices").toArray(),
              (QJsonArray{"Количество равное «». Все правильно.",
                          "Количество равное (). Все правильно."}));
}

// The gnu column counts as GCC does: display columns from 1, tab stops every 8, East Asian wide
// characters 2, combining marks 0. JSON keeps the code-point column beside it.
TEST_F(MorvCheck, GnuColumnsAreDisplayColumns) {
    struct Case {
        std::u16string text;
        std::vector<std::string> places;  // LINE:COLUMN of every «, in order
    };
    std::vector<Case> cases = {
        {u"«", {"1:1"}},
        {u"a\t«", {"1:9"}},
        {u"abcdefg\t«", {"1:9"}},
        {u"abcdefgh\t«", {"1:17"}},
        {u"Инт:\tА вы «", {"1:14"}},
        {u"中文«", {"1:5"}},
        {u"\U00020000«", {"1:3"}},  // wide, outside the BMP
        {u"\U0001D538«", {"1:2"}},  // narrow, outside the BMP
        {u"уда\u0301р«", {"1:5"}},  // a stress mark takes no column
        {u"\x01«", {"1:2"}},
        {u"«\t«ab\t«", {"1:1", "1:9", "1:17"}},  // each measured on from the one before
        {u"x\r\n\t«", {"2:9"}},
        {u"x\u2028\t«", {"2:9"}},
        {u"中\n\t«\r\r«中«", {"2:9", "4:1", "4:4"}},
    };
    // Long lines are measured a vector of units at a time: a tab, a wide character, one outside
    // the BMP or a combining mark on either side of a vector's edge.
    for (const std::size_t letters : {15, 16, 17, 31, 32, 33, 63, 64, 65}) {
        const std::u16string before(letters, u'ж');
        const auto at = [](std::size_t column) { return "1:" + std::to_string(column); };
        cases.push_back({before + u"\t«", {at((letters / 8 + 1) * 8 + 1)}});
        cases.push_back({before + u"中«", {at(letters + 3)}});
        cases.push_back({before + u"\U00020000«", {at(letters + 3)}});
        cases.push_back({before + u"\u0301«", {at(letters + 1)}});
        cases.push_back({u"«" + before + u"«", {at(1), at(letters + 2)}});
        // The line that holds the mark starts after the last line end, wherever it stands.
        for (const std::u16string lineEnd : {u"\r\n", u"\r", u"\u2028"}) {
            cases.push_back({u"«" + before + lineEnd + before + u"«",
                             {at(1), "2:" + std::to_string(letters + 1)}});
            cases.push_back({before + lineEnd + u"«" + before + lineEnd + u"x«", {"2:1", "3:2"}});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.text).toStdString());
        const Outcome outcome =
            Check({"--checks=custom", "--pair=«", "-"}, QString::fromStdU16String(c.text).toUtf8());
        std::vector<std::string> places;
        for (const QString& line : outcome.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(u':');
            if (fields.size() > 3 && fields[3] == " warning")
                places.push_back((fields[1] + u':' + fields[2]).toStdString());
        }
        EXPECT_EQ(places, c.places) << outcome.out.toStdString();
    }

    const Outcome json = Check({"--format=json", "--checks=guillemets", "places.txt"});
    const QJsonArray findings =
        QJsonDocument::fromJson(json.out.toUtf8()).object()["files"][0]["findings"].toArray();
    ASSERT_EQ(findings.size(), 4);  // each « twice: as a surplus « and as one without a partner
    // Offsets in UTF-16 units, the character outside the BMP two of them.
    for (const int i : {1, 3}) {
        EXPECT_EQ(findings[i]["offset"].toInt(), 29);
        EXPECT_EQ(findings[i]["column"].toInt(), 7);
        EXPECT_EQ(findings[i]["display-column"].toInt(), 12);
    }
}

// Every paragraph break, wherever it stands in a long text, is checked as the pane gives it: as
// CR LF, so the mark after it is two units further on (a U+2028 stays one unit).
TEST_F(MorvCheck, ParagraphBreaksAnywhereBecomeCrLf) {
    const std::vector<std::pair<std::u16string, int>> breaks = {
        {u"\n", 2}, {u"\r", 2}, {u"\r\n", 2}, {u"\u2029", 2}, {u"\uFDD0", 2}, {u"\u2028", 1}};
    for (const auto& [lineBreak, units] : breaks) {
        for (std::size_t at : {0, 1, 7, 31, 32, 33, 63, 64, 65, 100, 200}) {
            const std::u16string text =
                std::u16string(at, u'ж') + lineBreak + u"«" + std::u16string(150, u'а');
            SCOPED_TRACE(testing::Message()
                         << "break " << int(lineBreak.back()) << " after " << at);
            const Outcome outcome = Check({"--format=json", "--checks=guillemets", "-"},
                                          QString::fromStdU16String(text).toUtf8());
            const QJsonObject finding = QJsonDocument::fromJson(outcome.out.toUtf8())
                                            .object()["files"][0]["findings"][0]
                                            .toObject();
            EXPECT_EQ(finding["offset"].toInt(), int(at) + units);
            EXPECT_EQ(finding["line"].toInt(), 2);
            EXPECT_EQ(finding["column"].toInt(), 1);
        }
    }
}

// SARIF places every finding where JSON does (code-point columns), under the rule of its kind,
// in the order of the text; files that could not be read are the invocation's errors.
TEST_F(MorvCheck, SarifLocatesEveryFindingAsJsonDoes) {
    Write("пары и скобки.txt", u"x «a» y «b\n(c)) »\t“d\n");
    const QStringList options = {"--checks=speakers,guillemets,quotes,parentheses", "--skip=2",
                                 "--separator=–"};
    const QStringList files = {"speakers.txt", "missing.txt", "пары и скобки.txt", "places.txt"};
    const Outcome sarif = Check(options + QStringList{"--format=sarif"} + files);
    const Outcome json = Check(options + QStringList{"--format=json"} + files);
    EXPECT_EQ(sarif.status, 2);
    EXPECT_EQ(sarif.err, json.err);

    QJsonParseError error;
    const QJsonObject log = QJsonDocument::fromJson(sarif.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(log["version"].toString(), "2.1.0");
    ASSERT_EQ(log["runs"].toArray().size(), 1);
    const QJsonObject run = log["runs"][0].toObject();
    EXPECT_EQ(run["columnKind"].toString(), "unicodeCodePoints");
    const QJsonArray rules = run["tool"]["driver"]["rules"].toArray();
    QStringList ruleIds;
    for (const QJsonValue& rule : rules) {
        ruleIds << rule["id"].toString();
        EXPECT_TRUE(rule["shortDescription"]["text"].toString().contains("говорящ") ||
                    rule["shortDescription"]["text"].toString().contains("пары"));
    }
    EXPECT_EQ(ruleIds, (QStringList{"surplus-opening", "surplus-closing", "repeated-speaker",
                                    "no-partner"}));

    // The JSON findings of every file, in the order of the text, are the SARIF results.
    const QJsonArray results = run["results"].toArray();
    qsizetype next = 0;
    for (const QJsonValue& file : QJsonDocument::fromJson(json.out.toUtf8())["files"].toArray()) {
        std::vector<QJsonObject> findings;
        for (const QJsonValue& finding : file["findings"].toArray())
            findings.push_back(finding.toObject());
        std::stable_sort(findings.begin(), findings.end(), [](const auto& a, const auto& b) {
            return a["offset"].toInt() < b["offset"].toInt();
        });
        for (const QJsonObject& finding : findings) {
            SCOPED_TRACE(file["file"].toString().toStdString() + " " +
                         finding["excerpt"].toString().toStdString());
            ASSERT_LT(next, results.size());
            const QJsonObject result = results[next++].toObject();
            EXPECT_EQ(result["ruleId"].toString(), finding["kind"].toString());
            EXPECT_EQ(rules[result["ruleIndex"].toInt()]["id"].toString(),
                      finding["kind"].toString());
            EXPECT_EQ(result["level"].toString(), "warning");
            EXPECT_TRUE(result["message"]["text"].toString().contains(finding["mark"].toString()));
            const QJsonObject place = result["locations"][0]["physicalLocation"].toObject();
            EXPECT_EQ(
                QUrl::fromPercentEncoding(place["artifactLocation"]["uri"].toString().toLatin1()),
                file["file"].toString());
            EXPECT_EQ(place["artifactLocation"]["uriBaseId"].toString(), "%SRCROOT%");
            const QJsonObject region = place["region"].toObject();
            EXPECT_EQ(region["startLine"].toInt(), finding["line"].toInt());
            EXPECT_EQ(region["endLine"].toInt(), finding["line"].toInt());
            EXPECT_EQ(region["startColumn"].toInt(), finding["column"].toInt());
            EXPECT_EQ(region["endColumn"].toInt(), finding["column"].toInt() + 1);
            EXPECT_EQ(region["snippet"]["text"].toString(), finding["mark"].toString());

            // A mark without a partner carries its suggestions as fixes, in their order.
            const QJsonArray suggestions = finding["suggestions"].toArray();
            const QJsonArray fixes = result["fixes"].toArray();
            ASSERT_EQ(fixes.size(), suggestions.size());
            for (qsizetype s = 0; s < fixes.size(); ++s) {
                const QJsonObject suggestion = suggestions[s].toObject();
                const QJsonArray changes = fixes[s]["artifactChanges"].toArray();
                ASSERT_EQ(changes.size(), 1);
                EXPECT_EQ(changes[0]["artifactLocation"].toObject(),
                          place["artifactLocation"].toObject());
                const QJsonObject replacement = changes[0]["replacements"][0].toObject();
                const QJsonObject deleted = replacement["deletedRegion"].toObject();
                EXPECT_EQ(deleted["startLine"].toInt(), suggestion["line"].toInt());
                EXPECT_EQ(deleted["startColumn"].toInt(), suggestion["column"].toInt());
                if (suggestion["action"].toString() == "insert") {
                    EXPECT_EQ(deleted["endLine"].toInt(), deleted["startLine"].toInt());
                    EXPECT_EQ(deleted["endColumn"].toInt(), deleted["startColumn"].toInt());
                    EXPECT_EQ(replacement["insertedContent"]["text"].toString(),
                              suggestion["text"].toString());
                } else {
                    EXPECT_EQ(deleted["endColumn"].toInt(), suggestion["end-column"].toInt());
                    EXPECT_EQ(replacement["insertedContent"]["text"].toString(), QString());
                }
                EXPECT_EQ(fixes[s]["properties"]["preferred"].toBool(),
                          suggestion["preferred"].toBool());
            }
        }
    }
    EXPECT_EQ(next, results.size());
    EXPECT_EQ(next, 6 + 7);  // and the seven marks without a partner
    EXPECT_EQ(run["originalUriBaseIds"]["%SRCROOT%"]["uri"].toString(),
              QUrl::fromLocalFile(dir_.path() + "/").toString(QUrl::FullyEncoded));

    const QJsonObject invocation = run["invocations"][0].toObject();
    EXPECT_FALSE(invocation["executionSuccessful"].toBool(true));
    EXPECT_EQ(invocation["exitCode"].toInt(), 2);
    const QJsonArray notifications = invocation["toolExecutionNotifications"].toArray();
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0]["level"].toString(), "error");
    EXPECT_TRUE(sarif.err.contains(notifications[0]["message"]["text"].toString()));
    EXPECT_EQ(
        notifications[0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].toString(),
        "missing.txt");
}

// Bytes that came out of a descriptor until it ended, or until `enough` says so (then the rest
// is left unread). Gives up after 60 s.
template <typename Enough>
std::string ReadUntil(int descriptor, Enough enough) {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!enough(bytes) && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0)
            break;  // the end (a terminal whose other side closed says EIO)
        bytes.append(buffer, std::size_t(got));
    }
    return bytes;
}

// A batch that is still going after a second shows its progress on standard error when that is
// a terminal, and erases it at the end; on a pipe nothing. Standard input, checked after a
// 3 MB file, holds the batch up until the progress has been seen (or, on a pipe, for a second
// and a half).
TEST_F(MorvCheck, ProgressOnATerminalOnly) {
    Write("big.txt", QStringLiteral("«a» ").repeated(500'000));  // 3,000,000 bytes of UTF-8
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        int errRead = -1, errWrite = -1;
        if (terminal) {
            ASSERT_EQ(openpty(&errRead, &errWrite, nullptr, nullptr, nullptr), 0);
        } else {
            int pipeEnds[2];
            ASSERT_EQ(pipe(pipeEnds), 0);
            errRead = pipeEnds[0];
            errWrite = pipeEnds[1];
        }
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errWrite, STDERR_FILENO);
        for (int unused : {in[0], in[1], out[0], out[1], errRead, errWrite})
            posix_spawn_file_actions_addclose(&actions, unused);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.path().toLocal8Bit().constData());
        const std::string program = kChecker.toStdString();
        std::vector<std::string> words = {
            program, "--settings=none.ini", "--checks=guillemets", "--jobs=1", "big.txt", "-"};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        for (int childsEnd : {in[0], out[1], errWrite})
            close(childsEnd);

        const std::string shown = "Проверено 1 из 2 файлов, 3 из 3 МБ";
        std::string err;
        if (terminal) {
            err = ReadUntil(errRead, [&](const std::string& bytes) {
                return bytes.find(shown) != std::string::npos;
            });
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        ASSERT_EQ(write(in[1], "«", 2), 2);
        close(in[1]);
        const std::string output = ReadUntil(out[0], [](const std::string&) { return false; });
        err += ReadUntil(errRead, [](const std::string&) { return false; });
        int status = 0;
        waitpid(child, &status, 0);
        close(out[0]);
        close(errRead);

        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
        EXPECT_EQ(output,
                  "big.txt: note: « - 500000; » - 500000\n"
                  "-:1:1: warning: лишняя открывающая «: \"«\"\n"
                  "-:1:1: warning: у « нет пары: удалить этот знак\n-: note: « - 1; » - 0\n");
        if (terminal) {
            // Drawn over itself, and at the end the line is cleared.
            EXPECT_TRUE(err.starts_with("\r\033[KПроверено ")) << err;
            EXPECT_TRUE(err.ends_with("\r\033[K" + shown + "\r\033[K")) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

// The exit status says whether anything is wrong with the marks, also when the count-based search
// lists nothing: a closing mark that no later closing mark follows is never listed by it.
TEST_F(MorvCheck, UnequalCountsOrAMarkWithoutPartnerEndWithStatusOne) {
    const struct {
        const char* text;
        int status;
        std::u16string gnu;
    } cases[] = {
        {"год) там работал (до армии)", 1,
         u"-:1:4: warning: у ) нет пары: вставить ( в 1:1 (уверенно)\n"
         u"-: note: ( - 1; ) - 2\n"},
        // The list marker is set aside, so nothing is named, but the counts still differ.
        {"1) один", 1,
         u"-: note: ( - 0; ) - 1\n"
         u"-: note: не искали пары: маркеров списка 1, смайликов 0, апострофов 0\n"},
        {"(a) и (b)", 0, u"-: note: ( - 2; ) - 2\n"},
        // Equal counts, wrong order: both marks are named.
        {"ab) и (cd", 1,
         u"-:1:3: warning: у ) нет пары: вставить ( в 1:1 (уверенно)\n"
         u"-:1:7: warning: у ( нет пары: вставить ) в 1:10 (уверенно)\n"
         u"-: note: ( - 1; ) - 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Check({"--checks=parentheses", "-"}, c.text);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out.toStdU16String(), c.gnu);
    }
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
                      u"marks.txt:1:9: warning: у « нет пары: вставить » в 1:11 (уверенно)\n"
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
    // As many marks without a partner as surplus ones, held to the same limit.
    EXPECT_EQ(file[u"findings"].toArray().size(), 200000);
    EXPECT_EQ(file[u"findings"][199999][u"kind"].toString(), u"no-partner"_qs);
    EXPECT_EQ(file[u"omittedFindings"].toInt(), 3);
    EXPECT_EQ(file[u"omittedNoPartner"].toInt(), 3);
    EXPECT_EQ(file[u"status"].toString(), u"« - 100003; » - 0"_qs);
    EXPECT_TRUE(json.err.contains(u"ещё 3 не показаны")) << json.err.toStdString();

    const Outcome gnu = Check({"--checks=guillemets", "-"}, marks);
    EXPECT_EQ(gnu.out.count(u": warning: "_qs), 200000);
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
    // Documents among them, each twice and side by side: their readers (unpacking, XML) run on
    // several threads at once.
    const QString documents = QStringLiteral(MORV_DOCUMENTS);
    for (const char* name : {"interview.docx", "interview.odt", "interview.fodt"}) {
        const QString document = documents + u'/' + QLatin1String(name);
        if (QFileInfo::exists(document)) {
            files.insert(10, document);
            files.insert(10, document);
        }
    }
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
              u"pair.txt:1:1: warning: у x нет пары: вставить a в 1:3 (уверенно)\n"
              u"pair.txt:1:4: warning: у x нет пары: вставить a в 1:6 (уверенно)\n"
              u"pair.txt:2:1: warning: у x нет пары: вставить a в 2:3 (уверенно)\n"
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

    // A package with its text part twice, which programs show differently, is refused too.
    for (const char* refused : {"interview.doc", "repeated_part.docx", "repeated_part.odt"}) {
        const Outcome old = RunProgram(kChecker, {"interview.docx", refused}, data);
        EXPECT_EQ(old.status, 2);
        EXPECT_TRUE(old.err.startsWith(QStringLiteral("morv-check: %1: ").arg(refused)))
            << old.err.toStdString();
        EXPECT_TRUE(old.out.startsWith("interview.docx")) << old.out.toStdString();
    }
}

// Marks in a document's footnotes, headers or comments are not checked: a line on standard
// error and the "unchecked" field of the JSON say where, for the marks the options check.
TEST(MorvCheckDocuments, SaysWhatIsNotChecked) {
    const QString data = QStringLiteral(MORV_DOCUMENTS);
    if (!QFileInfo::exists(data + "/interview.docx")) {
        GTEST_SKIP() << "no document fixtures in this tree";
    }
    // The fixture's footnote, header and comment hold the letter К, none holds a «.
    const struct {
        QStringList checks;
        QString note;
        QJsonArray places;
    } cases[] = {
        {{"--checks=custom", "--pair=Кк"},
         "morv-check: interview.docx: Не проверены: сноски, колонтитулы, примечания",
         {"footnotes", "headers", "comments"}},
        {{"--checks=guillemets"}, "", {}},
    };
    for (const auto& c : cases) {
        for (const char* format : {"--format=gnu", "--format=json"}) {
            const Outcome outcome =
                RunProgram(kChecker, c.checks + QStringList{format, "interview.docx"}, data);
            EXPECT_LE(outcome.status, 1) << outcome.err.toStdString();
            if (c.note.isEmpty()) {
                EXPECT_EQ(outcome.err, QString());
            } else {
                EXPECT_TRUE(outcome.err.startsWith(c.note) && outcome.err.count('\n') == 1)
                    << outcome.err.toStdString();
            }
            if (QString(format) == "--format=json") {
                const QJsonObject file = QJsonDocument::fromJson(outcome.out.toUtf8())
                                             .object()["files"]
                                             .toArray()[0]
                                             .toObject();
                EXPECT_EQ(file["unchecked"].toArray(), c.places) << outcome.out.toStdString();
            }
        }
    }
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
