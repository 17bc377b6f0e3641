// Holds an open's or a save's step on its worker thread, so that a test can act while it is
// under way (press Escape, send a signal) and find out whether the window waited for it.
#pragma once

#include <QDir>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "ui/files/file_work.h"

namespace morv::testing {

class WorkerGate {
public:
    // Holds the first step question at which `when` holds (any, without it).
    explicit WorkerGate(FileWork* work, std::function<bool()> when = {})
        : state_(std::make_shared<State>()) {
        state_->when = std::move(when);
        work->workerQuestionHook = [state = state_] {
            if (state->released || (state->when && !state->when())) {
                return;
            }
            state->held = true;
            while (!state->released) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        // Runs the action once, on this thread, as soon as a step is held.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (state_->held && onHeld_) {
                std::function<void()> action = std::move(onHeld_);
                onHeld_ = nullptr;
                action();
            }
        });
        poll_.start(5);
    }
    ~WorkerGate() {
        Release();
        morv::JobsEnded(std::chrono::seconds(60));
    }

    void OnHeld(std::function<void()> action) { onHeld_ = std::move(action); }
    bool Held() const { return state_->held; }
    // The step goes on (and finds it was stopped).
    void Release() { state_->released = true; }

private:
    struct State {
        std::function<bool()> when;
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
    };
    std::shared_ptr<State> state_;
    std::function<void()> onHeld_;
    QTimer poll_;
};

// The temporary files of saves in `folder`.
inline QStringList SaveTemporaries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.morv-save-*.tmp")},
                                  QDir::Files | QDir::Hidden);
}

}  // namespace morv::testing
