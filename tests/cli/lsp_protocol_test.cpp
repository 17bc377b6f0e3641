// morv-check --lsp spoken to as an editor speaks to it, over its standard input and output:
// the life cycle, framing and errors, the position encodings (a character outside the BMP
// before the mark), diagnostics through edits, code actions, "Не ошибка", settings, and the
// end of the process.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>
#include <string>
#include <vector>

namespace {

// The path of the checker program, taken from the MORV_CHECK_PROGRAM macro.
const QString kChecker = QStringLiteral(MORV_CHECK_PROGRAM);
const QString kUri =
    QStringLiteral("file:///tmp/%D0%B8%D0%BD%D1%82%D0%B5%D1%80%D0%B2%D1%8C%D1%8E.txt");

bool IsMethod(const QJsonObject& message, const char* method) {
    return message.value("method").toString() == QLatin1String(method);
}

// The LSP base protocol's framing: a Content-Length header giving the body's size in bytes, a
// blank line, then the compact JSON body.
QByteArray Framed(const QJsonObject& message) {
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A server process and what it sent.
class Session {
public:
    // --lsp goes first and the fixed --checks option last, so each test's checks come only from
    // its own arguments and the client's settings.
    explicit Session(QStringList arguments = {}) {
        arguments.prepend(QStringLiteral("--lsp"));
        // No Morv.ini beside the program decides what is checked: the options given do.
        arguments.append(QStringLiteral("--checks=guillemets,parentheses"));
        process_.start(kChecker, arguments);
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~Session() {
        // A server still running when the session goes is killed and waited for, so one test's
        // process never outlives it.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    void SendRaw(const QByteArray& bytes) {
        process_.write(bytes);
        // Each write is waited for, so messages reach the server in the order the test sends them.
        process_.waitForBytesWritten();
    }
    void Send(const QJsonObject& message) { SendRaw(Framed(message)); }
    void Notify(const QString& method, const QJsonObject& params) {
        Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // The answer to the request.
    QJsonObject Request(const QString& method, const QJsonValue& params) {
        // Ids count up from 1 within a session, so each answer is matched to its request by id
        // alone.
        const int id = ++lastId_;
        Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        return WaitFor([id](const QJsonObject& m) { return m.value("id") == id; });
    }
    QJsonObject Initialize(const QJsonObject& capabilities = {},
                           const QJsonValue& options = QJsonValue::Undefined) {
        QJsonObject params{{"capabilities", capabilities}};
        // Undefined, not null, marks "no options", since null is itself a JSON value a client
        // could send.
        if (!options.isUndefined())
            params.insert("initializationOptions", options);
        const QJsonObject answer = Request("initialize", params);
        // The initialized notification follows the answer, before any document is opened or any
        // other request is made.
        Notify("initialized", {});
        return answer;
    }
    void Open(const QString& text, const QString& uri = kUri) {
        Notify(
            "textDocument/didOpen",
            {{"textDocument",
              QJsonObject{{"uri", uri}, {"languageId", "text"}, {"version", 1}, {"text", text}}}});
    }

    // The first message not yet taken that `wanted` picks; an empty object after 10 s.
    QJsonObject WaitFor(const std::function<bool(const QJsonObject&)>& wanted) {
        QElapsedTimer clock;
        clock.start();
        while (true) {
            // Messages not picked stay queued in arrival order for later waits, so a log message
            // that comes before diagnostics does not hide them.
            for (std::size_t i = 0; i < messages_.size(); ++i) {
                if (wanted(messages_[i])) {
                    QJsonObject found = messages_[i];
                    messages_.erase(messages_.begin() + qsizetype(i));
                    return found;
                }
            }
            // The time left of the 10 s budget is what waitForReadyRead gets. On a timeout the
            // empty object comes back, and the test's expectations fail instead of hanging.
            if (clock.elapsed() > 10000 || !process_.waitForReadyRead(10000 - clock.elapsed()))
                return {};
            Take(process_.readAllStandardOutput());
        }
    }
    // The next diagnostics published for `uri` (their params).
    QJsonObject Diagnostics(const QString& uri = kUri) {
        return WaitFor([&](const QJsonObject& m) {
                   return IsMethod(m, "textDocument/publishDiagnostics") &&
                          m.value("params").toObject().value("uri") == uri;
               })
            .value("params")
            .toObject();
    }

    // The exit status once the process ended, -1 when it did not within 10 s.
    int Ended() {
        if (!process_.waitForFinished(10000))
            return -1;
        // -2 tells a crash or kill apart from any exit code.
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }
    void CloseInput() { process_.closeWriteChannel(); }

private:
    void Take(const QByteArray& bytes) {
        buffer_ += bytes;
        while (true) {
            const qsizetype end = buffer_.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // "Content-Length: " is 16 characters. For "Content-Length: 12\r\n\r\n", end is 18 and
            // mid(16, 2) reads 12. Only that one header is expected before the blank line.
            const qsizetype length = buffer_.mid(16, end - 16).toLongLong();
            ASSERT_TRUE(buffer_.startsWith("Content-Length: ")) << buffer_.toStdString();
            // An incomplete body stays in the buffer until a later read brings the rest of its
            // bytes.
            if (buffer_.size() < end + 4 + length)
                return;
            messages_.push_back(QJsonDocument::fromJson(buffer_.mid(end + 4, length)).object());
            // Only the parsed message is removed; the loop goes on with any further messages from
            // the same read.
            buffer_.remove(0, end + 4 + length);
        }
    }

    QProcess process_;
    QByteArray buffer_;
    std::vector<QJsonObject> messages_;
    int lastId_ = 0;
};

// 0 when the answer has no error object, since toInt gives 0 for a missing value.
int ErrorCode(const QJsonObject& answer) {
    return answer.value("error").toObject().value("code").toInt();
}

TEST(LspProtocol, ErrorsAndTheLifeCycle) {
    struct Case {
        const char* what;
        QByteArray sent;  // after initialize, unless it says so
        int error;        // the code of the error answer, with the id null
        bool initialize = true;
    };
    // The standard JSON-RPC codes: -32700 for a parse error, -32600 for an invalid request; the id
    // is null because none could be read.
    const std::vector<Case> cases = {
        {"a body that is no JSON", "Content-Length: 3\r\n\r\n{x}", -32700},
        {"JSON that is no object", "Content-Length: 3\r\n\r\n[1]", -32600},
        {"an id of the wrong kind",
         Framed({{"jsonrpc", "2.0"}, {"id", QJsonArray{}}, {"method", "shutdown"}}), -32600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        session.Initialize();
        session.SendRaw(c.sent);
        const QJsonObject answer =
            session.WaitFor([](const QJsonObject& m) { return m.contains("error"); });
        EXPECT_EQ(ErrorCode(answer), c.error);
        EXPECT_TRUE(answer.value("id").isNull());
        // The server goes on.
        EXPECT_EQ(session.Request("shutdown", QJsonValue::Null).value("result"), QJsonValue::Null);
    }

    Session session;
    // -32002 is the LSP code for a request made before initialize.
    EXPECT_EQ(ErrorCode(session.Request("textDocument/codeAction", QJsonObject{})), -32002)
        << "a request before initialize";
    const QJsonObject initialized = session.Initialize();
    const QJsonObject capabilities =
        initialized.value("result").toObject().value("capabilities").toObject();
    EXPECT_EQ(capabilities.value("positionEncoding"), "utf-16");
    // 2 is incremental sync: changes arrive as ranges, which the didChange tests below rely on.
    EXPECT_EQ(capabilities.value("textDocumentSync").toObject().value("change"), 2);
    EXPECT_EQ(capabilities.value("codeActionProvider").toObject().value("codeActionKinds"),
              (QJsonArray{"quickfix", "source.fixAll"}));
    EXPECT_EQ(ErrorCode(session.Request("initialize", QJsonObject{})), -32600) << "twice";
    // -32601: an unknown method gets "method not found", unlike an unknown notification, which is
    // ignored.
    EXPECT_EQ(ErrorCode(session.Request("textDocument/hover", QJsonObject{})), -32601);
    session.Notify("textDocument/unknownNotification", {});  // no answer at all
    // A header without a length: logged and skipped; the next message is read.
    session.SendRaw("Content-Type: x\r\n\r\n");
    // Type 1 in window/logMessage is an error.
    EXPECT_EQ(session.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/logMessage"); })
                  .value("params")
                  .toObject()
                  .value("type"),
              1);
    // A code action for a document never opened gets an empty list, not an error.
    const QJsonObject never = session.Request(
        "textDocument/codeAction",
        QJsonObject{{"textDocument", QJsonObject{{"uri", "file:///never-opened.txt"}}},
                    {"range", QJsonObject{{"start", QJsonObject{{"line", 0}, {"character", 0}}},
                                          {"end", QJsonObject{{"line", 0}, {"character", 0}}}}},
                    {"context", QJsonObject{}}});
    EXPECT_EQ(never.value("result"), QJsonArray{}) << "a document never opened";
    // A change to a document never opened is ignored; the shutdown answer that follows shows the
    // server is still running.
    session.Notify(
        "textDocument/didChange",
        {{"textDocument", QJsonObject{{"uri", "file:///never-opened.txt"}, {"version", 2}}},
         {"contentChanges", QJsonArray{QJsonObject{{"text", "x"}}}}});
    EXPECT_EQ(session.Request("shutdown", QJsonValue::Null).value("result"), QJsonValue::Null);
    EXPECT_EQ(ErrorCode(session.Request("textDocument/codeAction", QJsonObject{})), -32600)
        << "a request after shutdown";
    session.Notify("exit", {});
    // exit after shutdown ends with status 0, the LSP rule; without shutdown it is 1, as in the
    // next test.
    EXPECT_EQ(session.Ended(), 0);
}

TEST(LspProtocol, HowTheProcessEnds) {
    {
        Session session;
        session.Initialize();
        session.Notify("exit", {});
        EXPECT_EQ(session.Ended(), 1) << "exit without shutdown";
    }
    {
        Session session;
        session.Initialize();
        session.Open(QStringLiteral("«a"));
        session.CloseInput();
        EXPECT_EQ(session.Ended(), 1) << "input closed";
    }
    {
        // A message larger than any document is skipped as it comes, never held.
        Session session;
        session.Initialize();
        // The declared 400000000 bytes are never all sent; the log message shows the server
        // noticed the size while still reading, and closing the input then ends it with 1.
        session.SendRaw("Content-Length: 400000000\r\n\r\n" + QByteArray(1 << 20, ' '));
        EXPECT_FALSE(
            session.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/logMessage"); })
                .isEmpty());
        session.CloseInput();
        EXPECT_EQ(session.Ended(), 1);
    }
    {
        Session session({QStringLiteral("extra.txt")});
        // Status 2: file arguments cannot go with --lsp, and the server ends before any message is
        // read.
        EXPECT_EQ(session.Ended(), 2) << "files with --lsp";
    }
}

// The «'s range in each encoding: 𝄞 (outside the BMP) and "ж " stand before it.
TEST(LspProtocol, EncodingsCountTheCharactersBeforeTheMark) {
    struct Case {
        QJsonObject capabilities;
        const char* encoding;
        int character;
        bool older = false;  // offered as offsetEncoding, answered the same way
    };
    const std::vector<Case> cases = {
        {{}, "utf-16", 4},
        {{{"general", QJsonObject{{"positionEncodings", QJsonArray{"utf-8", "utf-16"}}}}},
         "utf-8",
         7},
        {{{"general", QJsonObject{{"positionEncodings", QJsonArray{"utf-32"}}}}}, "utf-32", 3},
        {{{"general", QJsonObject{{"positionEncodings", QJsonArray{"utf-7", "utf-16"}}}}},
         "utf-16",
         4},
        {{{"offsetEncoding", QJsonArray{"utf-8"}}}, "utf-8", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        Session session;
        const QJsonObject result = session.Initialize(c.capabilities).value("result").toObject();
        EXPECT_EQ(result.value("capabilities").toObject().value("positionEncoding"), c.encoding);
        // offsetEncoding appears in the answer only when the client asked with it; otherwise
        // toString of the missing value gives "".
        EXPECT_EQ(result.value("offsetEncoding").toString(), c.older ? c.encoding : "");
        session.Open(QStringLiteral("начало\n\U0001D11Eж «конец"));
        const QJsonArray diagnostics = session.Diagnostics().value("diagnostics").toArray();
        ASSERT_FALSE(diagnostics.isEmpty());
        for (const QJsonValue& diagnostic : diagnostics) {
            const QJsonObject range = diagnostic.toObject().value("range").toObject();
            EXPECT_EQ(range.value("start").toObject().value("line"), 1);
            EXPECT_EQ(range.value("start").toObject().value("character"), c.character);
            EXPECT_EQ(range.value("end").toObject().value("character"),
                      c.character + (QByteArray(c.encoding) == "utf-8" ? 2 : 1))
                << "« is one unit in every encoding but UTF-8, where it is two";
            EXPECT_EQ(diagnostic.toObject().value("source"), "morv");
        }
        // An edit after 𝄞 in the same encoding: "жж" instead of "ж" moves the mark by one.
        const int afterClef = c.character - 2;
        // The size of the inserted ж in the chosen encoding: 2 bytes in UTF-8, one unit in the
        // others. The mark moves right by that much.
        const int letter = QByteArray(c.encoding) == "utf-8" ? 2 : 1;
        session.Notify(
            "textDocument/didChange",
            {{"textDocument", QJsonObject{{"uri", kUri}, {"version", 2}}},
             {"contentChanges",
              QJsonArray{QJsonObject{
                  {"range",
                   QJsonObject{{"start", QJsonObject{{"line", 1}, {"character", afterClef}}},
                               {"end", QJsonObject{{"line", 1}, {"character", afterClef}}}}},
                  {"text", "ж"}}}}});
        const QJsonObject moved = session.Diagnostics();
        // The republished diagnostics carry the version of the change that caused them.
        EXPECT_EQ(moved.value("version"), 2);
        EXPECT_EQ(moved.value("diagnostics")
                      .toArray()
                      .first()
                      .toObject()
                      .value("range")
                      .toObject()
                      .value("start")
                      .toObject()
                      .value("character"),
                  c.character + letter);
    }
}

// A transcript whose ( has a clear place for its partner (before "?") and whose « has not.
QString Transcript() {
    const QString base = QStringLiteral(
        "Инт – Вы помните, как назывался завод (тот, где работал отец)?\n"
        "Респ – Да, «Красный пролетарий». Мы там жили (в бараке) до войны.\n"
        "Инт – А в школу ходили (в какую)?\n"
        "Респ – В седьмую. Учительница говорила: «Учитесь, дети».\n");
    return base + base + base + base +
           QStringLiteral(
               "Инт – А потом (после войны?\n"
               "Респ – Потом переехали. Мама сказала: «Едем в город.\n");
}

// An empty range at one position, used both as the cursor of a code action request and as the
// place of an insertion.
QJsonObject At(int line, int character) {
    const QJsonObject position{{"line", line}, {"character", character}};
    return {{"start", position}, {"end", position}};
}

QJsonObject CodeActionParams(const QJsonObject& range, const QJsonObject& context = {}) {
    return {{"textDocument", QJsonObject{{"uri", kUri}}}, {"range", range}, {"context", context}};
}

// Each diagnostic as "code line", e.g. "no-partner 16", so a whole publication compares in order
// in one expectation.
std::vector<QString> CodesOf(const QJsonObject& published) {
    std::vector<QString> codes;
    for (const QJsonValue& diagnostic : published.value("diagnostics").toArray())
        codes.push_back(diagnostic.toObject().value("code").toString() + u' ' +
                        QString::number(diagnostic.toObject()
                                            .value("range")
                                            .toObject()
                                            .value("start")
                                            .toObject()
                                            .value("line")
                                            .toInt()));
    return codes;
}

TEST(LspProtocol, QuickFixesFixAllAndNotAnError) {
    Session session;
    session.Initialize();
    session.Open(Transcript());
    const QJsonObject published = session.Diagnostics();
    // Each unpaired mark gives two diagnostics on its own line.
    EXPECT_EQ(CodesOf(published), (std::vector<QString>{"surplus-opening 16", "no-partner 16",
                                                        "surplus-opening 17", "no-partner 17"}));
    for (const QJsonValue& diagnostic : published.value("diagnostics").toArray())
        EXPECT_FALSE(diagnostic.toObject().value("message").toString().isEmpty());

    // On the "(": its fixes in rank order, the first preferred, then "Не ошибка".
    const QJsonArray actions =
        session.Request("textDocument/codeAction", CodeActionParams(At(16, 14)))
            .value("result")
            .toArray();
    ASSERT_GE(actions.size(), 3);
    const QJsonObject first = actions[0].toObject();
    EXPECT_EQ(first.value("kind"), "quickfix");
    EXPECT_EQ(first.value("isPreferred"), true);
    EXPECT_EQ(first.value("title"), QStringLiteral("Вставить ) в 17:27"));
    const QJsonArray edits =
        first.value("edit").toObject().value("changes").toObject().value(kUri).toArray();
    EXPECT_EQ(edits, (QJsonArray{QJsonObject{{"range", At(16, 26)}, {"newText", ")"}}}));
    // Only the first action is preferred; the rest carry no isPreferred key at all.
    for (qsizetype i = 1; i < actions.size(); ++i)
        EXPECT_FALSE(actions[i].toObject().contains("isPreferred"));
    // "Не ошибка" is second to last, before the fix-all action, which is last.
    const QJsonObject notAnError = actions[actions.size() - 2].toObject();
    EXPECT_EQ(notAnError.value("title"), QStringLiteral("Не ошибка"));
    EXPECT_EQ(actions.last().toObject().value("kind"), "source.fixAll");

    // On the «: no fix is confident, so none is preferred, and "fix all" is not offered there;
    // with only "source" asked for, it is offered alone.
    const QJsonArray guillemet =
        session.Request("textDocument/codeAction", CodeActionParams(At(17, 38)))
            .value("result")
            .toArray();
    for (const QJsonValue& action : guillemet) {
        EXPECT_FALSE(action.toObject().contains("isPreferred"));
        EXPECT_NE(action.toObject().value("kind"), "source.fixAll") << "no confident fix here";
    }
    const QJsonArray source =
        session
            .Request("textDocument/codeAction",
                     CodeActionParams(At(0, 0), {{"only", QJsonArray{"source"}}}))
            .value("result")
            .toArray();
    ASSERT_EQ(source.size(), 1);
    EXPECT_EQ(source[0].toObject().value("edit").toObject().value("changes").toObject().value(kUri),
              edits)
        << "fix all makes the confident fix only";

    // "Не ошибка" on the «: its diagnostics go, and stay gone after an edit elsewhere.
    QJsonObject command;
    // The command is found by its title; it stays empty, and the check below fails, when there is
    // no such action.
    for (const QJsonValue& action : guillemet) {
        if (action.toObject().value("title") == QStringLiteral("Не ошибка"))
            command = action.toObject().value("command").toObject();
    }
    EXPECT_EQ(command.value("command"), "morv.notAnError");
    EXPECT_EQ(session
                  .Request("workspace/executeCommand",
                           QJsonObject{{"command", command.value("command")},
                                       {"arguments", command.value("arguments")}})
                  .value("result"),
              QJsonValue::Null);
    EXPECT_EQ(CodesOf(session.Diagnostics()),
              (std::vector<QString>{"surplus-opening 16", "no-partner 16"}));
    session.Notify(
        "textDocument/didChange",
        {{"textDocument", QJsonObject{{"uri", kUri}, {"version", 2}}},
         {"contentChanges", QJsonArray{QJsonObject{{"range", At(0, 0)}, {"text", "Вставка\n"}}}}});
    EXPECT_EQ(CodesOf(session.Diagnostics()),
              (std::vector<QString>{"surplus-opening 17", "no-partner 17"}));
    // -32602, invalid params, for a command the server does not know.
    EXPECT_EQ(ErrorCode(session.Request("workspace/executeCommand",
                                        QJsonObject{{"command", "morv.unknown"}})),
              -32602);
}

TEST(LspProtocol, SettingsFromTheCommandLineTheClientAndItsChanges) {
    const QString text = QStringLiteral("«a\n(b\n");
    {
        Session session;  // --checks=guillemets,parentheses
        session.Initialize({}, QJsonObject{{"morv", QJsonObject{{"checks", "parentheses"}}}});
        session.Open(text);
        EXPECT_EQ(CodesOf(session.Diagnostics()),
                  (std::vector<QString>{"surplus-opening 1", "no-partner 1"}));
        session.Notify(
            "workspace/didChangeConfiguration",
            {{"settings",
              QJsonObject{{"morv", QJsonObject{{"checks", QJsonArray{"guillemets"}}}}}}});
        EXPECT_EQ(CodesOf(session.Diagnostics()),
                  (std::vector<QString>{"surplus-opening 0", "no-partner 0"}));
        // A value refused is said, and leaves its setting alone.
        session.Notify("workspace/didChangeConfiguration",
                       {{"settings", QJsonObject{{"checks", "guillemets"}, {"skip", 5000}}}});
        // The refused value is named in the log by its command-line spelling, --skip.
        EXPECT_TRUE(
            session.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/logMessage"); })
                .value("params")
                .toObject()
                .value("message")
                .toString()
                .contains("--skip"));
        EXPECT_EQ(CodesOf(session.Diagnostics()),
                  (std::vector<QString>{"surplus-opening 0", "no-partner 0"}));
    }
    {
        // A Word document opened as bytes is not checked, nor offered actions.
        Session session;
        session.Initialize();
        const QString docx = QStringLiteral("file:///tmp/a.docx");
        // The text starts with the ZIP signature, as a .docx's bytes do. It is logged and not
        // checked.
        session.Open(QStringLiteral("PK\u0003\u0004«"), docx);
        EXPECT_FALSE(
            session.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/logMessage"); })
                .isEmpty());
        // With no text checked for the document, no action is offered either, so the answer is an
        // empty list.
        EXPECT_EQ(session
                      .Request("textDocument/codeAction",
                               QJsonObject{{"textDocument", QJsonObject{{"uri", docx}}},
                                           {"range", At(0, 0)},
                                           {"context", QJsonObject{}}})
                      .value("result"),
                  QJsonArray{});
    }
}

}  // namespace
