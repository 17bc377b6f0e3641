// One piece of work on a thread of its own, on behalf of the window.
//
// The window's thread starts a job and goes back to its events; the job's step runs on a new
// thread with a KeepGoing (documents/keep_going.h) that reports its progress and tells it to
// stop. When the step is over, `ended` is called on the thread of `context` (the window's),
// through its event queue, unless `context` is gone by then or the job has been left. The step
// may throw: the exception is kept for Failure().
//
// A job is waited for (Wait, and the destructor) when what it works on is owned by the window,
// as a check run's copy of the text is. A job whose step owns all it uses may instead be left
// to end on its own (Leave): its thread then sees the stop at its next question and nobody
// looks at what it found. Every job's thread is counted until it ends (JobsEnded, and the
// writes among them: LeftWritesEnded), so that the program can tell at its end whether a file
// is still being written.
//
// All calls but the step's KeepGoing are made on the thread that created the job.
#pragma once

#include <QObject>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "documents/keep_going.h"

namespace morv {

// What a job does to files: a job that writes is given a moment to clean up when the program
// ends (LeftWritesEnded), one that reads or only computes is not.
enum class JobKind { kComputes, kReads, kWrites };

class WorkerJob {
public:
    WorkerJob();
    ~WorkerJob();  // stops the step and waits for it, unless it was left
    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;

    // Runs `step` on a thread of its own. `ended` is called on `context`'s thread once it is
    // over, unless the job was waited for or left by then. `context` owns the job (or outlives it).
    // One Start per job.
    void Start(JobKind kind, std::function<void(const KeepGoing&)> step, QObject* context,
               std::function<void()> ended);

    // The step's next question says no.
    void Stop();
    bool StopAsked() const;
    // Stops the step and returns once its thread has ended; `ended` is not called after this.
    void Wait();
    // Stops the step and lets its thread end on its own; `ended` is not called after this.
    void Leave();

    bool Started() const { return state_ != nullptr; }
    bool Ended() const;
    // How far the step said it got, from 0 to 1.
    double Progress() const;
    // What the step threw, once it has ended.
    std::exception_ptr Failure() const;

    // Called on the job's thread at each question of the step, before it is answered: tests
    // hold a step there.
    std::function<void()> questionHook;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// Waits at most `timeout` for the threads of every job to end; true once none is left.
bool JobsEnded(std::chrono::milliseconds timeout);

// For the program's end: the jobs that write and were left running are given `timeout` to see
// the stop and remove their temporary files, and as long as they need while `cannotStop` says
// one can no longer be stopped (a file rewritten in place, which must not be left half-written).
// True when no job's thread at all is left.
bool LeftWritesEnded(std::chrono::milliseconds timeout, const std::function<bool()>& cannotStop);

}  // namespace morv
