/*
 * Runs queued tasks one at a time on a single thread: Run appends under the mutex and wakes it,
 * Serve pops from the front, and the destructor sets ending_, drops the queue and joins.
 */
#include "cli/lsp/check_worker.h"

namespace morv::cli::lsp {

CheckWorker::CheckWorker() : thread_([this] { Serve(); }) {}

CheckWorker::~CheckWorker() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        tasks_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void CheckWorker::Run(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void CheckWorker::Serve() {
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            // The predicate is tested again after each wake, so a spurious wake or a notify sent
            // before the wait loses no task.
            wake_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
            if (ending_)
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task runs with the lock released, so Run can queue more meanwhile.
        task();
    }
}

}  // namespace morv::cli::lsp
