// The way between a check run on its worker thread and the window on the user-interface
// thread.
//
// On the worker, a QueuedRunSink is the run's CheckSink and RunProgress: it keeps the sink
// calls in order in a batch and hands the batch over once it holds enough lines, once a slice
// of time has passed, at a notice and at the end. Only one batch waits at a time: a worker that
// is far ahead of the window waits for it, so the window never falls behind by more than two
// batches. At a notice the worker waits until the window has shown the batch and the notice
// and the user has closed it, so that the run goes on only then, exactly as it would on the
// user-interface thread.
//
// On the user-interface thread, TakeBatch gives the batches in order and BatchShown says that
// one has been put into the window. Stop makes the worker's run stop at its next question and
// lets go of a worker waiting for the window; whatever it writes after that is dropped.
#pragma once

#include <QElapsedTimer>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "checks/check_sink.h"
#include "checks/run_progress.h"

namespace morv {

struct SinkCall {
    enum class Kind { Clear, Line, Finding, Status, Notice, Counts };
    Kind kind;
    std::u16string text;
    morv::Finding finding;   // Kind::Finding
    morv::PairCount counts;  // Kind::Counts
};
using SinkBatch = std::vector<SinkCall>;

class RunChannel {
public:
    // `wake` is called on the worker whenever a batch or the end is waiting; it must only post
    // to the user-interface thread.
    explicit RunChannel(std::function<void()> wake) : wake_(std::move(wake)) {}

    // The worker's side.
    // Hands `batch` over; with `waitUntilShown`, returns only once the window has shown it.
    void Hand(SinkBatch&& batch, bool waitUntilShown);
    void Finish(bool completed);
    bool StopAsked() const { return stop_.load(std::memory_order_relaxed); }
    void Progress(std::size_t done, std::size_t total) {
        done_.store(done, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
    }

    // The window's side.
    std::optional<SinkBatch> TakeBatch();
    void BatchShown();
    void Stop();
    // Set once the worker has handed over its last batch: whether the run ran to its end.
    std::optional<bool> Outcome() const;
    std::size_t Done() const { return done_.load(std::memory_order_relaxed); }
    std::size_t Total() const { return total_.load(std::memory_order_relaxed); }

private:
    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<SinkBatch> waiting_;
    std::size_t handed_ = 0;
    std::size_t shown_ = 0;
    std::optional<bool> outcome_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{1};
};

// The run's sink and progress on the worker thread.
class QueuedRunSink : public CheckSink, public RunProgress {
public:
    QueuedRunSink(RunChannel& channel, int batchLines, int sliceMs);

    void ClearReport() override;
    void AppendReportLine(std::u16string_view text) override;
    void AppendFinding(const Finding& finding, std::u16string_view reportLine) override;
    std::u16string StatusText() const override { return status_; }
    void SetStatusText(std::u16string_view text) override;
    void Notify(std::u16string_view text) override;
    void PairCounted(const PairCount& counts) override;
    bool KeepGoing(std::size_t done, std::size_t total) override;

    // Hands over what is left; the run is over.
    void Finish(bool completed);

private:
    void Add(SinkCall&& call);
    void HandOver(bool waitUntilShown);

    RunChannel& channel_;
    int batchLines_;
    int sliceMs_;
    SinkBatch batch_;
    int lines_ = 0;
    std::u16string status_;
    QElapsedTimer sinceHanded_;
};

}  // namespace morv
