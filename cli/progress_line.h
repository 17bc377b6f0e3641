// A one-line account of a long batch on a terminal: how many files and megabytes are done, on
// standard error, drawn over itself. It appears only when the stream is a terminal and the work
// has gone on for a second, and is erased when the work ends, so that short runs, pipes, files
// and editors never see it.
#pragma once

#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace morv::cli {

class ProgressLine {
public:
    // `files` as named on the command line ("-" counts as a file of unknown size). Does nothing
    // at all unless `enabled` and the descriptor is a terminal.
    ProgressLine(const QStringList& files, bool enabled, int descriptor = 2);
    ~ProgressLine();  // erases the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool Shown() const { return drawn_; }

    // From any thread: the file at `index` has been checked.
    void FileDone(std::size_t index);

    // From the thread that writes the output: redraws the line when it has changed, once the
    // first second has passed.
    void Update();
    // Before anything else is written to the same terminal: takes the line away (Update()
    // draws it again).
    void Erase();

    static constexpr std::chrono::milliseconds kDelay{1000};

private:
    const bool active_;
    const int descriptor_;
    const std::chrono::steady_clock::time_point start_;
    std::vector<std::int64_t> sizes_;
    std::int64_t totalBytes_ = 0;
    std::atomic<std::size_t> doneFiles_{0};
    std::atomic<std::int64_t> doneBytes_{0};
    bool drawn_ = false;
    std::size_t drawnFiles_ = SIZE_MAX;
    std::int64_t drawnMegabytes_ = -1;
};

}  // namespace morv::cli
