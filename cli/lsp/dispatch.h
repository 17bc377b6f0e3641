// The language server's protocol state and its answers: the life cycle (initialize, shutdown,
// exit), the documents' synchronisation, the checks and their diagnostics, code actions and the
// "not an error" command. Messages come in as frames (framing.h) and go out through `send`;
// nothing here touches standard input or output (language_server.h does).
//
// Checks run off the thread that reads the messages, one at a time, on a copy of the text, so
// that edits keep being taken while a long document is checked. A change starts its document's
// check only after a pause in the changes (debounce: a quarter of what the last check of that
// document took, within kMinPause and kMaxPause); a change stops the check in hand, which is
// dropped and run again after the pause. Until then the last findings follow the edits
// (document_check.h).
// Robust by rule: a malformed message gets an error answer (or, without an id, a log message),
// an unknown request "method not found", a document never opened an empty answer; nothing
// throws out of Receive.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "checks/check_run.h"
#include "cli/lsp/check_worker.h"
#include "cli/lsp/document_check.h"
#include "cli/lsp/document_store.h"
#include "cli/lsp/framing.h"
#include "cli/lsp/positions.h"

namespace morv::cli::lsp {

inline constexpr std::chrono::milliseconds kMinPause{15};
inline constexpr std::chrono::milliseconds kMaxPause{100};

// JSON-RPC's and the protocol's error codes.
enum ErrorCode {
    kParseError = -32700,
    kInvalidRequest = -32600,
    kMethodNotFound = -32601,
    kInvalidParams = -32602,
    kInternalError = -32603,
    kServerNotInitialized = -32002,
};

class LanguageServer : public QObject {
public:
    using Send = std::function<void(const QByteArray& json)>;
    using End = std::function<void(int status)>;

    // `checks`: what the command line set; the editor's settings go over it. `end` is called
    // once, with the exit status, after `exit` (0 after shutdown, 1 without) or when the input
    // closed.
    LanguageServer(const CheckInputs& checks, Send send, End end);
    ~LanguageServer() override;

    void Receive(const Frame& frame);
    void InputClosed();

private:
    struct Checking {                             // a document's checks
        std::vector<DocumentFinding> findings;    // following the edits since they were made
        qint64 version = -1;                      // of the text they were made for
        bool current = false;                     // no edit since
        std::uint64_t running = 0;                // the ticket of the check in hand, 0 for none
        std::shared_ptr<std::atomic<bool>> stop;  // set to drop the check in hand
        bool again = false;                       // changed while running: check again once it ends
        std::chrono::milliseconds lastCost{0};
        std::unique_ptr<QTimer> pause;
    };

    void Handle(const QJsonObject& message);
    QJsonValue Request(const QString& method, const QJsonObject& params, int& error,
                       QString& errorMessage);
    void Notification(const QString& method, const QJsonObject& params);

    QJsonObject Initialize(const QJsonObject& params);
    void DidOpen(const QJsonObject& params);
    void DidChange(const QJsonObject& params);
    void DidClose(const QJsonObject& params);
    void DidSave(const QJsonObject& params);
    void DidChangeConfiguration(const QJsonObject& params);
    QJsonValue CodeAction(const QJsonObject& params, int& error);
    QJsonValue ExecuteCommand(const QJsonObject& params, int& error);

    // The command line's checks with the editor's settings over them.
    void ApplyConfiguration();
    void ScheduleCheck(const QString& uri);
    void StartCheck(const QString& uri);
    // The check in hand stops and is run again once it has.
    static void DropCheckInHand(Checking& checking);
    // What a check hands back. Made on this thread before the check starts; the worker fills it
    // and then sets `ready` (release), which this thread reads first (acquire): the order of the
    // two is then plain to ThreadSanitizer as well, which does not see Qt's event queue.
    struct CheckResult {
        std::optional<std::vector<DocumentFinding>> findings;  // nullopt: stopped
        std::chrono::milliseconds cost{0};
        std::atomic<bool> ready{false};
    };
    void CheckDone(const QString& uri, std::uint64_t ticket, qint64 version,
                   const std::shared_ptr<CheckResult>& result);
    void Publish(const QString& uri);

    void Respond(const QJsonValue& id, const QJsonValue& result);
    void RespondError(const QJsonValue& id, int code, const QString& message);
    void Notify(const QString& method, const QJsonObject& params);
    void Log(int type, const QString& message);

    enum class Phase { kWaiting, kRunning, kShutDown, kEnded };
    Phase phase_ = Phase::kWaiting;
    const CheckInputs commandLine_;
    CheckInputs checks_;
    QJsonValue initializationOptions_;
    QJsonValue settings_;  // the last of workspace/didChangeConfiguration
    std::uint64_t tickets_ = 0;
    PositionEncoding encoding_ = PositionEncoding::Utf16;
    DocumentStore store_;
    std::map<QString, Checking> checking_;
    std::map<QString, QSet<QString>> notErrors_;  // per document URI: keys marked "Не ошибка"
    Send send_;
    End end_;
    CheckWorker worker_;  // last: destroyed first, waiting for the check in hand
};

}  // namespace morv::cli::lsp
