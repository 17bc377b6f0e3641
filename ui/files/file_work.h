// Keeps the window alive while a transcript file is opened or saved.
//
// An open or a save is work in steps, a coroutine (resumable.h) that awaits each: some run on a
// thread of their own (reading and decoding a file, laying the text over a document, writing),
// some here on the user-interface thread in pieces (filling the source pane, gathering its
// text), between which the window's own event loop takes its turn. No step waits in an event
// loop of its own. Meanwhile the window repaints and its
// timers, the session manager and the signal notifier are served, but it takes no input: keys,
// clicks, the wheel and drops aimed at it are dropped, so that nothing can start another
// command or edit the pane half-way, and the pointer shows that it is busy. Once the work has
// taken half a second, a progress bar stands at the right of the status bar (as a check run's
// does) until it ends; the status line's own text is left alone.
//
// Escape pressed anywhere in the window stops the work (Stop); so does Abandon, which the window
// calls when it is asked to close (a signal, the session's end, the user). A step that reads is
// not waited for once stopped: its thread is left to end on its own, at its next question
// (keep_going.h), and what it finds is dropped. Such a step must therefore own all it uses
// (copies, not references to the caller's variables). A step that writes is told to stop and,
// after Escape, its end is awaited: it stops at its next question and removes its temporary
// file, unless it has already put the new file in place, and then what it did stands and is
// told as done. Abandoned, it is left like a read: the program's end gives it its moment.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include "documents/keep_going.h"
#include "ui/widgets/piece_insertion.h"
#include "ui/widgets/resumable.h"
#include "ui/work/delayed_progress.h"
#include "ui/work/window_state.h"
#include "ui/work/work_input_filter.h"
#include "ui/work/worker_job.h"

class QTimer;
class QWidget;

namespace morv {

// What a step on the worker thread does to files: a save's steps are given a moment to clean
// up when the program ends (LeftSavesEnded), a read's are not.
enum class StepKind { kReads, kWrites };

class FileWork : public QObject {
    Q_OBJECT
public:
    // The progress bar goes into `window`'s status bar, when it has one.
    explicit FileWork(QWidget* window);
    ~FileWork() override;

    // Runs `step` on a worker thread and gives its result once it has ended, or nothing once
    // the work was stopped before it ended. Its progress is shown as the part from `from` to `to`
    // (of kWholeWork) of the whole work. An exception from the step is thrown here.
    template <class Result>
    Resumable<std::optional<Result>> OnWorker(StepKind kind,
                                              std::function<Result(const KeepGoing&)> step,
                                              qint64 from, qint64 to) {
        auto result = std::make_shared<std::optional<Result>>();
        // Named, not temporaries of the co_await expression: GCC 12 destroys some of those
        // twice.
        std::function<void(const KeepGoing&)> filling =
            [result, step = std::move(step)](const KeepGoing& keepGoing) {
                *result = step(keepGoing);
            };
        WorkerStep worker(*this, kind, std::move(filling), from, to);
        const bool ended = co_await worker;
        if (!ended) {
            co_return std::nullopt;
        }
        co_return std::move(*result);
    }

    // For a step on this thread: shows its progress as the part from `from` to `to` of the
    // whole, lets the window's event loop take its turn (about every 20 ms, whatever the step
    // asks), and answers false once the work was stopped.
    Breath HereStep(qint64 from, qint64 to);

    bool Busy() const { return depth_ > 0; }
    // What the work under way does; only while Busy.
    FileTask Task() const { return task_; }
    bool Stopped() const { return stopped_; }
    // Stops the work under way (Escape does the same), and says so.
    void Stop();
    // The same for the program's end: a write is not awaited either, but left to end on its
    // own (LeftSavesEnded gives it its moment).
    void Abandon();

    // How long the work runs before its progress is shown; tests shorten it.
    int progressAfterMs = 500;
    // Called on the worker thread at each question of a step, before it is answered: tests
    // hold a step there.
    std::function<void()> workerQuestionHook;
    // Called at each question of a step here, with the step's part of the whole, before it is
    // answered: tests press Escape there.
    std::function<void(qint64 from, qint64 to)> hereQuestionHook;

signals:
    // The work begun by the outermost Scope has ended, done or stopped.
    void Ended();
    // What a screen reader should say of the work: that it goes on (once its progress bar
    // shows), that it was stopped by Escape.
    void Told(const QString& text);

public:
    // One open or save, from its first step to its last: the window takes no input and the
    // progress bar may be shown. Scopes may nest; the outermost one counts.
    class Scope {
    public:
        Scope(FileWork& work, FileTask task);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FileWork& work_;
    };

private:
    // Awaited: starts the job, and is resumed when it ends or the work is stopped. True when
    // the step ended (as it was, or by throwing: then that is thrown here).
    class WorkerStep {
    public:
        WorkerStep(FileWork& work, StepKind kind, std::function<void(const KeepGoing&)> step,
                   qint64 from, qint64 to);
        ~WorkerStep();
        bool await_ready() const { return work_.stopped_; }
        void await_suspend(std::coroutine_handle<> awaiter);
        bool await_resume();

    private:
        FileWork& work_;
        StepKind kind_;
        std::function<void(const KeepGoing&)> step_;
        qint64 from_;
        qint64 to_;
        std::unique_ptr<WorkerJob> job_;
        QTimer* poll_ = nullptr;
    };

    // Awaited: the window's event loop takes a turn first.
    class NextTurn {
    public:
        explicit NextTurn(FileWork& work) : work_(work) {}
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> awaiter);
        void await_resume() {}

    private:
        FileWork& work_;
    };

    Resumable<bool> Breathe(qint64 from, qint64 to, qint64 done, qint64 total);
    // Resumes what waits for a worker step, if it still waits for the one `waitNumber` counts.
    void ResumeWaiting(quint64 waitNumber);
    void Begin(FileTask task);
    void End();
    void ShowProgress(qint64 done, qint64 total);

    QWidget* window_;
    int depth_ = 0;
    FileTask task_ = FileTask::kOpening;
    bool stopped_ = false;
    QElapsedTimer sinceEvents_;
    QPointer<QWidget> focus_;  // had the focus when the work (or an earlier one) began
    WorkInputFilter input_;
    DelayedProgress progress_;
    std::coroutine_handle<> waiting_;  // for a worker step
    WorkerJob* waitingJob_ = nullptr;  // that step's
    StepKind waitingKind_ = StepKind::kReads;
    quint64 waitNumber_ = 0;  // counts the waits for worker steps
};

// For the program's end: the saves that stopped work left running are given `timeout` to see
// the stop and remove their temporary files, and as long as they need when one can no longer
// be stopped (a file rewritten in place, which must not be left half-written). True when no
// worker thread at all is left; otherwise the program must end without waiting for a read
// nobody will see, and without running its static destructors under it (std::_Exit).
bool LeftSavesEnded(std::chrono::milliseconds timeout);

}  // namespace morv
