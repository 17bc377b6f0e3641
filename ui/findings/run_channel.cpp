/*
 * Carries a check run's sink calls from the worker thread to the window in batches, with the run's
 * progress, stop request and outcome beside them. QueuedRunSink, on the worker, gathers calls in
 * order and hands each batch to RunChannel::Hand. The window's side takes batches with TakeBatch,
 * reports each one shown with BatchShown, and can call Stop. The queue, the handed and shown
 * counts and the outcome are all shared under mutex_. The changed_ condition wakes a waiting
 * worker whenever a batch is taken, a batch is shown or a stop is asked.
 */
#include "ui/findings/run_channel.h"

#include <algorithm>

namespace morv {

void RunChannel::Hand(SinkBatch&& batch, bool waitUntilShown) {
    std::unique_lock lock(mutex_);
    // At most one batch ever waits: a second Hand blocks here until TakeBatch empties the queue or
    // Stop is asked.
    changed_.wait(lock, [this] { return waiting_.empty() || StopAsked(); });
    if (StopAsked()) {
        return;
    }
    waiting_.push_back(std::move(batch));
    // Batches are numbered from 1 as handed. The third batch gets mine = 3, and the later wait
    // ends once BatchShown has counted three batches shown, which is this batch since they are
    // taken in order.
    const std::size_t mine = ++handed_;
    lock.unlock();
    wake_();
    if (waitUntilShown) {
        lock.lock();
        changed_.wait(lock, [this, mine] { return shown_ >= mine || StopAsked(); });
    }
}

void RunChannel::Finish(bool completed) {
    {
        std::lock_guard lock(mutex_);
        // A stop asked before the end turns even a completed run into false.
        outcome_ = completed && !StopAsked();
    }
    // Once woken, the window sees the outcome from Outcome only after any batch still waiting has
    // been taken.
    wake_();
}

std::optional<SinkBatch> RunChannel::TakeBatch() {
    std::optional<SinkBatch> batch;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            return std::nullopt;
        }
        batch = std::move(waiting_.front());
        waiting_.pop_front();
    }
    changed_.notify_all();  // room for the next batch
    return batch;
}

void RunChannel::BatchShown() {
    {
        std::lock_guard lock(mutex_);
        ++shown_;
    }
    changed_.notify_all();
}

void RunChannel::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Setting the flag under the mutex means a worker in Hand cannot check its wait condition,
        // miss the flag and then sleep through notify_all.
        stop_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
}

std::optional<bool> RunChannel::Outcome() const {
    std::lock_guard lock(mutex_);
    // Batches still waiting are part of the run: the end comes after them.
    return waiting_.empty() ? outcome_ : std::nullopt;
}

QueuedRunSink::QueuedRunSink(RunChannel& channel, int batchLines, int sliceMs)
    : channel_(channel), batchLines_(std::max(1, batchLines)), sliceMs_(sliceMs) {
    sinceHanded_.start();
}

void QueuedRunSink::Add(SinkCall&& call) {
    if (channel_.StopAsked()) {
        return;  // a stopped run writes nothing more
    }
    // Only Line and Finding calls count toward batchLines; Clear, Status, Counts and Notice calls
    // ride along in the same batch.
    const bool line = call.kind == SinkCall::Kind::Line || call.kind == SinkCall::Kind::Finding;
    batch_.push_back(std::move(call));
    if (line && ++lines_ >= batchLines_) {
        HandOver(false);
    }
}

void QueuedRunSink::HandOver(bool waitUntilShown) {
    SinkBatch batch;
    // The swap leaves batch_ empty. The count and the timer restart even when nothing is handed.
    batch.swap(batch_);
    lines_ = 0;
    sinceHanded_.restart();
    // An empty batch is never handed. After a stop, whatever was gathered is dropped here.
    if (!batch.empty() && !channel_.StopAsked()) {
        channel_.Hand(std::move(batch), waitUntilShown);
    }
}

void QueuedRunSink::ClearReport() {
    Add({SinkCall::Kind::Clear, {}, {}, {}});
}

void QueuedRunSink::AppendReportLine(std::u16string_view text) {
    Add({SinkCall::Kind::Line, std::u16string(text), {}, {}});
}

void QueuedRunSink::AppendFinding(const Finding& finding, std::u16string_view reportLine) {
    Add({SinkCall::Kind::Finding, std::u16string(reportLine), finding, {}});
}

void QueuedRunSink::SetStatusText(std::u16string_view text) {
    // Keeping status_ here lets StatusText answer on the worker without asking the window.
    status_ = text;
    Add({SinkCall::Kind::Status, status_, {}, {}});
}

void QueuedRunSink::PairCounted(const PairCount& counts) {
    Add({SinkCall::Kind::Counts, {}, {}, counts});
}

void QueuedRunSink::Notify(std::u16string_view text) {
    Add({SinkCall::Kind::Notice, std::u16string(text), {}, {}});
    // A notice is handed over at once, and the worker blocks until the window has shown it.
    HandOver(true);
}

bool QueuedRunSink::KeepGoing(std::size_t done, std::size_t total) {
    channel_.Progress(done, total);
    // With sliceMs 25, a batch holding even one call is handed over once 25 ms have passed since
    // the last hand-over.
    if (!batch_.empty() && sinceHanded_.elapsed() >= sliceMs_) {
        HandOver(false);
    }
    return !channel_.StopAsked();
}

void QueuedRunSink::Finish(bool completed) {
    // The remaining batch goes first, so Outcome can only report the end after it.
    HandOver(false);
    channel_.Finish(completed);
}

}  // namespace morv
