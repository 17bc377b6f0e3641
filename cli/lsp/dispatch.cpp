/*
 * Runs the language server's protocol on one thread. Receive parses each frame, and Handle
 * validates it and splits requests from notifications. The document notifications keep a
 * DocumentStore and, for each URI, a Checking state. Checks run on the CheckWorker thread over
 * copies of the text and settings; each carries a ticket, and its result returns through a queued
 * call to CheckDone, which keeps it only when ticket, version and `again` show nothing changed
 * meanwhile. The phase goes from waiting to running, shut down and ended, and exit or closed input
 * end with status 0 only after shutdown.
 */
#include "cli/lsp/dispatch.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <new>

#include "cli/lsp/code_actions.h"
#include "cli/lsp/configuration.h"
#include "cli/lsp/diagnostics.h"

namespace morv::cli::lsp {
namespace {

// The values of the protocol's window/logMessage types.
enum MessageType { kError = 1, kWarning = 2, kInfo = 3 };

// A request's id must be a number or a string.
bool ValidId(const QJsonValue& id) {
    return id.isDouble() || id.isString();
}

std::optional<Position> PositionFrom(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const QJsonValue line = object.value(QStringLiteral("line"));
    const QJsonValue character = object.value(QStringLiteral("character"));
    if (!line.isDouble() || !character.isDouble())
        return std::nullopt;
    const double l = line.toDouble();
    const double c = character.toDouble();
    // Negative or huge values are refused so the conversion to qsizetype stays in range; fractions
    // are cut off, 2.9 becoming 2.
    if (l < 0 || c < 0 || l > 1e15 || c > 1e15)
        return std::nullopt;
    return Position{qsizetype(l), qsizetype(c)};
}

QString UriOf(const QJsonObject& params) {
    // Missing keys give an empty string, which callers then fail to find in the store.
    return params.value(QStringLiteral("textDocument"))
        .toObject()
        .value(QStringLiteral("uri"))
        .toString();
}

// The encoding the client offers first among those the server knows (3.17's
// general.positionEncodings, or the older offsetEncoding some clients send), and whether it was
// offered the older way.
std::pair<PositionEncoding, bool> ChooseEncoding(const QJsonObject& capabilities) {
    const QJsonArray offered = capabilities.value(QStringLiteral("general"))
                                   .toObject()
                                   .value(QStringLiteral("positionEncodings"))
                                   .toArray();
    // The client's order is kept: the first name EncodingNamed recognizes wins, and unknown names
    // are skipped.
    for (const QJsonValue& name : offered) {
        if (const auto encoding = EncodingNamed(name.toString()))
            return {*encoding, false};
    }
    // The older field is read only when the newer list is absent or empty; with neither, UTF-16,
    // the protocol's default, is chosen.
    if (offered.isEmpty()) {
        for (const QJsonValue& name :
             capabilities.value(QStringLiteral("offsetEncoding")).toArray()) {
            if (const auto encoding = EncodingNamed(name.toString()))
                return {*encoding, true};
        }
    }
    return {PositionEncoding::Utf16, false};
}

}  // namespace

LanguageServer::LanguageServer(const CheckInputs& checks, Send send, End end)
    : commandLine_(checks), checks_(checks), send_(std::move(send)), end_(std::move(end)) {}

LanguageServer::~LanguageServer() = default;

void LanguageServer::Receive(const Frame& frame) {
    if (phase_ == Phase::kEnded)
        return;
    // A frame the reader could not take is only logged, since there is no body to read an id from.
    if (!frame.fault.isEmpty()) {
        Log(kError, QStringLiteral("morv: сообщение пропущено: ") + frame.fault);
        return;
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(frame.body, &parse);
    // Unparsable JSON is answered with a null id, because no id can be read.
    if (parse.error != QJsonParseError::NoError) {
        RespondError(QJsonValue::Null, kParseError,
                     QStringLiteral("не JSON: ") + parse.errorString());
        return;
    }
    if (!document.isObject()) {
        RespondError(QJsonValue::Null, kInvalidRequest, QStringLiteral("сообщение не объект"));
        return;
    }
    // Running out of memory drops the message; a request with a usable id still gets an error so
    // the client is not left waiting, and a notification gets nothing.
    try {
        Handle(document.object());
    } catch (const std::bad_alloc&) {
        const QJsonValue id = document.object().value(QStringLiteral("id"));
        if (ValidId(id))
            RespondError(id, kInternalError, QStringLiteral("не хватило памяти"));
    }
}

void LanguageServer::InputClosed() {
    if (phase_ == Phase::kEnded)
        return;
    // Closing input without shutdown ends with status 1, as exit would.
    const int status = phase_ == Phase::kShutDown ? 0 : 1;
    phase_ = Phase::kEnded;
    end_(status);
}

void LanguageServer::Handle(const QJsonObject& message) {
    const QJsonValue method = message.value(QStringLiteral("method"));
    const QJsonValue id = message.value(QStringLiteral("id"));
    if (!method.isString()) {
        // A response to a request of the server's (it sends none), or nothing at all.
        if (!message.contains(QStringLiteral("result")) &&
            !message.contains(QStringLiteral("error")))
            RespondError(ValidId(id) ? id : QJsonValue::Null, kInvalidRequest,
                         QStringLiteral("нет метода"));
        return;
    }
    const QString name = method.toString();
    const QJsonValue paramsValue = message.value(QStringLiteral("params"));
    const QJsonObject params = paramsValue.toObject();
    // A message without an id is a notification and is never answered, even when malformed.
    if (!message.contains(QStringLiteral("id"))) {
        Notification(name, params);
        return;
    }
    if (!ValidId(id)) {
        RespondError(QJsonValue::Null, kInvalidRequest, QStringLiteral("неверный id"));
        return;
    }
    // Params may be absent, null, an object or an array, and any other kind is refused; an array
    // is then read through toObject as an empty object.
    if (!paramsValue.isUndefined() && !paramsValue.isNull() && !paramsValue.isObject() &&
        !paramsValue.isArray()) {
        RespondError(id, kInvalidParams, QStringLiteral("params не объект"));
        return;
    }
    // Before initialize only initialize itself is served; after shutdown no request is.
    if (phase_ == Phase::kWaiting && name != u"initialize") {
        RespondError(id, kServerNotInitialized, QStringLiteral("сначала initialize"));
        return;
    }
    if (phase_ == Phase::kShutDown) {
        RespondError(id, kInvalidRequest, QStringLiteral("сервер уже завершает работу"));
        return;
    }
    int error = 0;
    QString errorMessage;
    const QJsonValue result = Request(name, params, error, errorMessage);
    if (error != 0)
        RespondError(id, error, errorMessage);
    else
        Respond(id, result);
    // Configuration is applied after the response is sent, so the warnings it logs follow the
    // initialize answer on the wire.
    if (name == u"initialize" && error == 0)
        ApplyConfiguration();
}

QJsonValue LanguageServer::Request(const QString& method, const QJsonObject& params, int& error,
                                   QString& errorMessage) {
    if (method == u"initialize") {
        // Handle has already refused every other request while waiting, so a repeat initialize is
        // what this branch refuses.
        if (phase_ != Phase::kWaiting) {
            error = kInvalidRequest;
            errorMessage = QStringLiteral("initialize уже был");
            return {};
        }
        return Initialize(params);
    }
    if (method == u"shutdown") {
        // Shutdown only changes the phase; documents and checks stay until exit or closed input.
        phase_ = Phase::kShutDown;
        return QJsonValue::Null;
    }
    if (method == u"textDocument/codeAction") {
        const QJsonValue actions = CodeAction(params, error);
        if (error != 0)
            errorMessage = QStringLiteral("неверные параметры textDocument/codeAction");
        return actions;
    }
    if (method == u"workspace/executeCommand") {
        const QJsonValue result = ExecuteCommand(params, error);
        if (error != 0)
            errorMessage = QStringLiteral("неизвестная команда или неверные её параметры");
        return result;
    }
    error = kMethodNotFound;
    errorMessage = QStringLiteral("метод не поддерживается: ") + method;
    return {};
}

void LanguageServer::Notification(const QString& method, const QJsonObject& params) {
    if (method == u"exit") {
        // Exit is taken in any phase, including before initialize.
        const int status = phase_ == Phase::kShutDown ? 0 : 1;
        phase_ = Phase::kEnded;
        end_(status);
        return;
    }
    if (phase_ != Phase::kRunning)
        return;  // before initialize and after shutdown, notifications are dropped
    if (method == u"textDocument/didOpen")
        DidOpen(params);
    else if (method == u"textDocument/didChange")
        DidChange(params);
    else if (method == u"textDocument/didClose")
        DidClose(params);
    else if (method == u"textDocument/didSave")
        DidSave(params);
    else if (method == u"workspace/didChangeConfiguration")
        DidChangeConfiguration(params);
    // Others (initialized, $/cancelRequest, $/setTrace, ...) need nothing.
}

QJsonObject LanguageServer::Initialize(const QJsonObject& params) {
    // The phase changes first, so the warnings ApplyConfiguration logs after this reply are sent.
    phase_ = Phase::kRunning;
    const auto [encoding, older] =
        ChooseEncoding(params.value(QStringLiteral("capabilities")).toObject());
    encoding_ = encoding;
    initializationOptions_ = params.value(QStringLiteral("initializationOptions"));
    // Change kind 2 asks for incremental edits, which DidChange applies one by one; saves come
    // without text, because a save only starts a check of the text already held.
    const QJsonObject capabilities{
        {QStringLiteral("positionEncoding"), EncodingName(encoding_)},
        {QStringLiteral("textDocumentSync"),
         QJsonObject{
             {QStringLiteral("openClose"), true},
             {QStringLiteral("change"), 2},  // incremental
             {QStringLiteral("save"), QJsonObject{{QStringLiteral("includeText"), false}}}}},
        {QStringLiteral("codeActionProvider"),
         QJsonObject{{QStringLiteral("codeActionKinds"),
                      QJsonArray{QStringLiteral("quickfix"), QStringLiteral("source.fixAll")}},
                     {QStringLiteral("resolveProvider"), false}}},
        {QStringLiteral("executeCommandProvider"),
         QJsonObject{{QStringLiteral("commands"), QJsonArray{kNotAnErrorCommand}}}}};
    QJsonObject result{{QStringLiteral("capabilities"), capabilities},
                       {QStringLiteral("serverInfo"),
                        QJsonObject{{QStringLiteral("name"), QStringLiteral("morv-check")},
                                    {QStringLiteral("version"), QStringLiteral(MORV_VERSION)}}}};
    // A client that offered offsetEncoding the older way is answered in that field too, beside
    // positionEncoding.
    if (older)
        result.insert(QStringLiteral("offsetEncoding"), EncodingName(encoding_));
    return result;
}

void LanguageServer::ApplyConfiguration() {
    // Each time it starts again from the command-line options, then applies initializationOptions
    // and then the latest didChangeConfiguration settings. A setting given in both therefore takes
    // the later value, and one removed from the editor falls back to the command line.
    CheckInputs checks = commandLine_;
    QStringList refused = ApplySettings(initializationOptions_, checks);
    refused += ApplySettings(settings_, checks);
    checks_ = checks;
    for (const QString& message : refused)
        Log(kWarning, QStringLiteral("morv: ") + message);
}

void LanguageServer::DidOpen(const QJsonObject& params) {
    const QJsonObject item = params.value(QStringLiteral("textDocument")).toObject();
    const QString uri = item.value(QStringLiteral("uri")).toString();
    if (uri.isEmpty() || !item.value(QStringLiteral("text")).isString())
        return;
    // Opening a URI again replaces its text and version; the old findings are cleared so they are
    // never published against the new text.
    TextDocument& document = store_.Open(uri, item.value(QStringLiteral("version")).toInteger(),
                                         item.value(QStringLiteral("text")).toString());
    Checking& checking = checking_[uri];
    checking.findings.clear();
    checking.current = false;
    if (!document.checkable) {
        Log(kInfo, QStringLiteral("morv: %1 не проверяется как текст: документ Word или "
                                  "OpenDocument проверяет morv-check с именем файла или окно Morv")
                       .arg(uri));
        // A document that cannot be checked still gets an empty publish, so nothing stale stays
        // shown under its URI.
        Publish(uri);  // nothing, in place of what the same name may have had before
        return;
    }
    // A running check is stopped and flagged `again`, so CheckDone starts one on the new text;
    // otherwise the check starts at once, with no pause.
    if (checking.running)
        DropCheckInHand(checking);
    else
        StartCheck(uri);
}

void LanguageServer::DidChange(const QJsonObject& params) {
    const QString uri = UriOf(params);
    TextDocument* document = store_.Find(uri);
    if (!document)
        return;
    Checking& checking = checking_[uri];
    // Changes apply in the order sent, each to the text left by the one before, and each edit that
    // applied is passed to FollowEdit with the findings still held.
    for (const QJsonValue& value : params.value(QStringLiteral("contentChanges")).toArray()) {
        const QJsonObject object = value.toObject();
        ContentChange change;
        change.text = object.value(QStringLiteral("text")).toString();
        // A change without a range replaces the whole text; one with a bad range is skipped while
        // the rest still apply.
        if (object.contains(QStringLiteral("range"))) {
            const QJsonObject range = object.value(QStringLiteral("range")).toObject();
            change.start = PositionFrom(range.value(QStringLiteral("start")));
            change.end = PositionFrom(range.value(QStringLiteral("end")));
            if (!change.start || !change.end) {
                Log(kError, QStringLiteral("morv: правка с неверным диапазоном пропущена"));
                continue;
            }
        }
        if (const std::optional<UnitEdit> edit = DocumentStore::Apply(*document, change, encoding_))
            FollowEdit(checking.findings, *edit);
    }
    const QJsonValue version =
        params.value(QStringLiteral("textDocument")).toObject().value(QStringLiteral("version"));
    // Without a numeric version the document's version still goes up by one, so a check of the
    // earlier text is seen as stale in CheckDone.
    document->version = version.isDouble() ? version.toInteger() : document->version + 1;
    checking.current = false;
    if (checking.running)
        DropCheckInHand(checking);
    // The check waits for a pause, which ScheduleCheck restarts on every change, so a burst of
    // edits leads to one check.
    if (document->checkable)
        ScheduleCheck(uri);
}

void LanguageServer::DidClose(const QJsonObject& params) {
    const QString uri = UriOf(params);
    if (!store_.Find(uri))
        return;
    store_.Close(uri);
    // Erasing the state also destroys its pause timer, so no pending check starts for the closed
    // URI.
    checking_.erase(uri);  // a check in hand finds no document and is dropped
    // An empty list clears what the editor shows for the closed document.
    Notify(
        QStringLiteral("textDocument/publishDiagnostics"),
        QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("diagnostics"), QJsonArray{}}});
}

void LanguageServer::DidSave(const QJsonObject& params) {
    const QString uri = UriOf(params);
    const TextDocument* document = store_.Find(uri);
    if (!document || !document->checkable)
        return;
    Checking& checking = checking_[uri];
    // Current findings are sent again; otherwise, unless a check runs, the pending pause is cut
    // short and a check starts at once.
    if (checking.current) {
        Publish(uri);
    } else if (!checking.running) {
        if (checking.pause)
            checking.pause->stop();
        StartCheck(uri);
    }
}

void LanguageServer::DidChangeConfiguration(const QJsonObject& params) {
    settings_ = params.value(QStringLiteral("settings"));
    ApplyConfiguration();
    // Every open checkable document is checked again under the new settings; running checks are
    // stopped and rerun through `again`.
    for (auto& [uri, document] : store_.Documents()) {
        if (!document.checkable)
            continue;
        Checking& checking = checking_[uri];
        checking.current = false;
        if (checking.running)
            DropCheckInHand(checking);
        else
            StartCheck(uri);
    }
}

QJsonValue LanguageServer::CodeAction(const QJsonObject& params, int& error) {
    const TextDocument* document = store_.Find(UriOf(params));
    if (!document || !document->checkable)
        return QJsonArray{};
    const QJsonObject range = params.value(QStringLiteral("range")).toObject();
    const std::optional<Position> start = PositionFrom(range.value(QStringLiteral("start")));
    const std::optional<Position> end = PositionFrom(range.value(QStringLiteral("end")));
    if (!start || !end) {
        error = kInvalidParams;
        return {};
    }
    ActionRequest request;
    // The editor's positions become offsets in the document's units, the units Touches compares
    // with.
    request.start = *OffsetOf(document->text, document->lines, *start, encoding_);
    request.end = *OffsetOf(document->text, document->lines, *end, encoding_);
    // A reversed range is swapped so that start is never after end.
    if (request.end < request.start)
        std::swap(request.start, request.end);
    const QJsonObject context = params.value(QStringLiteral("context")).toObject();
    for (const QJsonValue& diagnostic : context.value(QStringLiteral("diagnostics")).toArray()) {
        const QJsonObject object = diagnostic.toObject();
        // Only this server's diagnostics carry keys to match, so others are skipped.
        if (object.value(QStringLiteral("source")).toString() != u"morv")
            continue;
        const QString key =
            object.value(QStringLiteral("data")).toObject().value(QStringLiteral("key")).toString();
        if (!key.isEmpty())
            request.keys.append(key);
    }
    const QJsonValue only = context.value(QStringLiteral("only"));
    if (only.isString())
        request.only.append(only.toString());  // some clients send one kind, not a list
    for (const QJsonValue& kind : only.toArray())
        request.only.append(kind.toString());
    const Checking& checking = checking_[document->uri];
    // The same Shown filter as Publish, so a finding marked "not an error" gets no actions.
    return CodeActions(*document, Shown(checking.findings, notErrors_[document->uri]), request,
                       encoding_);
}

QJsonValue LanguageServer::ExecuteCommand(const QJsonObject& params, int& error) {
    const QJsonArray arguments = params.value(QStringLiteral("arguments")).toArray();
    // Only the not-an-error command with exactly two strings, URI and key, is accepted.
    if (params.value(QStringLiteral("command")).toString() != kNotAnErrorCommand ||
        arguments.size() != 2 || !arguments[0].isString() || !arguments[1].isString()) {
        error = kInvalidParams;
        return {};
    }
    const QString uri = arguments[0].toString();
    // The key is kept even for a URI not open, so a later publish for it leaves that finding out.
    notErrors_[uri].insert(arguments[1].toString());
    // Publishing again makes the suppressed finding vanish from the editor; it is done only for an
    // open document whose Checking holds a version of zero or more.
    if (store_.Find(uri) && checking_[uri].version >= 0)
        Publish(uri);
    return QJsonValue::Null;
}

void LanguageServer::ScheduleCheck(const QString& uri) {
    Checking& checking = checking_[uri];
    // One single-shot timer per document, made on first use; each start restarts it, pushing the
    // check back.
    if (!checking.pause) {
        checking.pause = std::make_unique<QTimer>();
        checking.pause->setSingleShot(true);
        // The lambda looks the state up again by URI rather than holding a reference; if a check
        // is running, `again` makes CheckDone start the next one.
        QObject::connect(checking.pause.get(), &QTimer::timeout, this, [this, uri] {
            Checking& state = checking_[uri];
            if (state.running)
                state.again = true;
            else
                StartCheck(uri);
        });
    }
    // The pause is a quarter of the last check's cost, kept between kMinPause and kMaxPause: a
    // check that took 800 ms gives 200 ms when that lies within the bounds.
    checking.pause->start(std::clamp(checking.lastCost / 4, kMinPause, kMaxPause));
}

void LanguageServer::DropCheckInHand(Checking& checking) {
    // Called only while a check runs, after StartCheck has made `stop`; the worker sees the flag
    // through the pointer passed to CheckDocument.
    checking.stop->store(true, std::memory_order_relaxed);
    // With `again` set, CheckDone throws the result away and starts a fresh check.
    checking.again = true;
}

void LanguageServer::StartCheck(const QString& uri) {
    const TextDocument* document = store_.Find(uri);
    if (!document)
        return;
    Checking& checking = checking_[uri];
    // Each check gets a new ticket, and only the check whose ticket is in `running` may store
    // findings, so results of replaced or stopped checks are discarded.
    const std::uint64_t ticket = ++tickets_;
    checking.running = ticket;
    checking.again = false;
    checking.stop = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<CheckResult>();
    // The task captures copies of the text, version and settings, plus the shared stop flag and
    // result, so the worker thread reads no member state; `this` serves only to post the result
    // back.
    worker_.Run([this, uri, ticket, version = document->version, text = document->text,
                 checks = checks_, stop = checking.stop, result] {
        QElapsedTimer clock;
        clock.start();
        try {
            result->findings = CheckDocument(text, checks, stop.get());
        } catch (const std::bad_alloc&) {
            result->findings.emplace();  // nothing found rather than nothing ever published
        }
        result->cost = std::chrono::milliseconds(clock.elapsed());
        // Release pairs with the acquire in CheckDone, so the findings and cost written above are
        // seen there.
        result->ready.store(true, std::memory_order_release);
        // The queued call runs CheckDone in this object's thread, after the task is done.
        QMetaObject::invokeMethod(
            this, [this, uri, ticket, version, result] { CheckDone(uri, ticket, version, result); },
            Qt::QueuedConnection);
    });
}

void LanguageServer::CheckDone(const QString& uri, std::uint64_t ticket, qint64 version,
                               const std::shared_ptr<CheckResult>& result) {
    if (!result->ready.load(std::memory_order_acquire))
        return;  // never: it is set before the call is posted
    const auto found = checking_.find(uri);
    const TextDocument* document = store_.Find(uri);
    if (found == checking_.end() || !document || found->second.running != ticket)
        return;  // closed (and perhaps opened again) meanwhile
    Checking& checking = found->second;
    // `running` is cleared before any later return, so the next change can start a check.
    checking.running = 0;
    if (phase_ == Phase::kEnded)
        return;
    // A missing findings value, a newer document version or an `again` flag discards the result;
    // while the pause timer still runs, its timeout starts the next check instead.
    if (!result->findings || document->version != version || checking.again) {
        // Changed meanwhile: a check of the new text, at once when its pause is over.
        if (!checking.pause || !checking.pause->isActive())
            StartCheck(uri);
        return;
    }
    // The cost is kept only from kept results, and it sets the next pause.
    checking.lastCost = result->cost;
    checking.findings = std::move(*result->findings);
    checking.version = version;
    checking.current = true;
    Publish(uri);
}

void LanguageServer::Publish(const QString& uri) {
    const TextDocument* document = store_.Find(uri);
    if (!document)
        return;
    const Checking& checking = checking_[uri];
    // The version sent is the document's current one, which equals the checked version when called
    // from CheckDone.
    Notify(QStringLiteral("textDocument/publishDiagnostics"),
           PublishParams(*document, document->version, Shown(checking.findings, notErrors_[uri]),
                         encoding_));
}

void LanguageServer::Respond(const QJsonValue& id, const QJsonValue& result) {
    // Each message is one compact JSON text; framing it is left to send_.
    send_(QJsonDocument(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                    {QStringLiteral("id"), id},
                                    {QStringLiteral("result"), result}})
              .toJson(QJsonDocument::Compact));
}

void LanguageServer::RespondError(const QJsonValue& id, int code, const QString& message) {
    const QJsonObject error{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    send_(QJsonDocument(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                    {QStringLiteral("id"), id},
                                    {QStringLiteral("error"), error}})
              .toJson(QJsonDocument::Compact));
}

// Notifications carry no id, so the client sends no answer.
void LanguageServer::Notify(const QString& method, const QJsonObject& params) {
    send_(QJsonDocument(QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                    {QStringLiteral("method"), method},
                                    {QStringLiteral("params"), params}})
              .toJson(QJsonDocument::Compact));
}

void LanguageServer::Log(int type, const QString& message) {
    if (phase_ == Phase::kWaiting || phase_ == Phase::kEnded)
        return;  // before initialize's answer the client takes no message
    Notify(QStringLiteral("window/logMessage"),
           QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("message"), message}});
}

}  // namespace morv::cli::lsp
