// The one thread the language server checks documents on: tasks run one at a time, in the
// order given. Standard C++ only, so that the hand-over of each task (a mutex and a condition
// variable) is plain to ThreadSanitizer, which does not see Qt's thread pool queue.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace morv::cli::lsp {

class CheckWorker {
public:
    CheckWorker();
    // Waits for the task in hand; tasks not begun are dropped.
    ~CheckWorker();
    CheckWorker(const CheckWorker&) = delete;
    CheckWorker& operator=(const CheckWorker&) = delete;

    void Run(std::function<void()> task);

private:
    void Serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool ending_ = false;
    std::thread thread_;  // last: started once the rest is made
};

}  // namespace morv::cli::lsp
