#include "ui/work/worker_job.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace morv {
namespace {

// The threads of all jobs still running, left ones included.
struct Threads {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    int writing = 0;  // of those running, jobs that write
};

Threads& AllThreads() {
    static Threads* threads = new Threads;  // outlives every thread, also at exit
    return *threads;
}

}  // namespace

// What the window's side and the job's thread share; the thread holds it as long as it runs.
struct WorkerJob::State {
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{1};
    std::exception_ptr failure;  // written before `ended`
    std::function<void()> questionHook;
    std::mutex leaving;
    bool left = false;  // under `leaving`

    bool Left() {
        std::lock_guard lock(leaving);
        return left;
    }
};

WorkerJob::WorkerJob() = default;

WorkerJob::~WorkerJob() {
    Wait();
}

void WorkerJob::Start(JobKind kind, std::function<void(const KeepGoing&)> step, QObject* context,
                      std::function<void()> ended) {
    state_ = std::make_shared<State>();
    state_->questionHook = questionHook;
    {
        std::lock_guard lock(AllThreads().mutex);
        ++AllThreads().running;
        AllThreads().writing += kind == JobKind::kWrites;
    }
    // The thread posts its end to the context and never touches the job itself: the job may be
    // left, and gone, long before its thread ends. While the job is not left its owner, the
    // context, is still there: it waits for or leaves the job before it goes.
    thread_ = std::thread(
        [state = state_, step = std::move(step), kind, context, ended = std::move(ended)] {
            const KeepGoing keepGoing = [&state](qint64 done, qint64 total) {
                if (state->questionHook) {
                    state->questionHook();
                }
                state->done.store(done, std::memory_order_relaxed);
                state->total.store(total, std::memory_order_relaxed);
                return !state->stop.load();
            };
            try {
                step(keepGoing);
            } catch (...) {
                state->failure = std::current_exception();
            }
            state->ended.store(true);
            {
                std::lock_guard lock(state->leaving);
                if (ended && !state->left) {
                    // A call still queued when the job is left is dropped on arrival.
                    QMetaObject::invokeMethod(
                        context,
                        [state, ended] {
                            if (!state->Left()) {
                                ended();
                            }
                        },
                        Qt::QueuedConnection);
                }
            }
            Threads& threads = AllThreads();
            {
                std::lock_guard lock(threads.mutex);
                --threads.running;
                threads.writing -= kind == JobKind::kWrites;
            }
            threads.ended.notify_all();
        });
}

void WorkerJob::Stop() {
    if (state_) {
        state_->stop.store(true);
    }
}

bool WorkerJob::StopAsked() const {
    return state_ && state_->stop.load();
}

void WorkerJob::Wait() {
    Stop();
    if (state_) {
        std::lock_guard lock(state_->leaving);
        state_->left = true;  // nobody is waiting for the news any more
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void WorkerJob::Leave() {
    Stop();
    if (state_) {
        std::lock_guard lock(state_->leaving);
        state_->left = true;
    }
    if (thread_.joinable()) {
        thread_.detach();
    }
}

bool WorkerJob::Ended() const {
    return state_ && state_->ended.load();
}

double WorkerJob::Progress() const {
    if (!state_) {
        return 0.0;
    }
    const qint64 total = std::max<qint64>(1, state_->total.load(std::memory_order_relaxed));
    return std::clamp(double(state_->done.load(std::memory_order_relaxed)) / double(total), 0.0,
                      1.0);
}

std::exception_ptr WorkerJob::Failure() const {
    return Ended() ? state_->failure : nullptr;
}

bool JobsEnded(std::chrono::milliseconds timeout) {
    Threads& threads = AllThreads();
    std::unique_lock lock(threads.mutex);
    return threads.ended.wait_for(lock, timeout, [&] { return threads.running == 0; });
}

bool LeftWritesEnded(std::chrono::milliseconds timeout, const std::function<bool()>& cannotStop) {
    Threads& threads = AllThreads();
    std::unique_lock lock(threads.mutex);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (threads.writing > 0 && (cannotStop() || std::chrono::steady_clock::now() < deadline)) {
        threads.ended.wait_for(lock, std::chrono::milliseconds(10));
    }
    return threads.running == 0;
}

}  // namespace morv
