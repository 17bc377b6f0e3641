// Work on many items at once, results taken in the items' order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace morv::cli {

// Calls work(i) for every i in [0, count) on up to `jobs` threads, and take(i, result) on the
// calling thread for i = 0, 1, 2, ... in turn, each as soon as its result is ready: the
// output of item i never waits for items after it, nor comes before items before it.
// `work` must not throw. While the calling thread waits for the next result, it calls
// whileWaiting() every `period`.
template <typename Work, typename Take, typename WhileWaiting>
void RunInOrder(std::size_t count, int jobs, Work work, Take take, WhileWaiting whileWaiting,
                std::chrono::milliseconds period) {
    using Result = decltype(work(std::size_t{}));
    std::vector<std::optional<Result>> results(count);
    std::mutex mutex;
    std::condition_variable ready;
    std::size_t next = 0;  // the next item no thread has taken yet

    const auto worker = [&] {
        while (true) {
            std::size_t item;
            {
                std::lock_guard lock(mutex);
                if (next == count)
                    return;
                item = next++;
            }
            Result result = work(item);
            {
                std::lock_guard lock(mutex);
                results[item] = std::move(result);
            }
            ready.notify_all();
        }
    };

    const std::size_t threads = std::min<std::size_t>(count, std::size_t(jobs < 1 ? 1 : jobs));
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back(worker);

    for (std::size_t item = 0; item < count; ++item) {
        Result result;
        {
            std::unique_lock lock(mutex);
            while (!ready.wait_for(lock, period, [&] { return results[item].has_value(); })) {
                lock.unlock();
                whileWaiting();
                lock.lock();
            }
            result = std::move(*results[item]);
            results[item].reset();
        }
        take(item, std::move(result));
    }
}

template <typename Work, typename Take>
void RunInOrder(std::size_t count, int jobs, Work work, Take take) {
    RunInOrder(
        count, jobs, work, take, [] {}, std::chrono::hours(1));
}

}  // namespace morv::cli
