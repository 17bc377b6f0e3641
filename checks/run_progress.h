// Following a long check run and stopping it part way.
//
// A window must keep repainting and answer its user while a run works through a text of
// hundreds of megabytes; a command-line tool need not care. The run therefore asks the
// caller's RunProgress, every few hundred thousand code units of work and between one check
// and the next, whether to go on. A stopped run writes nothing more: the report and the status
// line stay exactly as far as they got.
#pragma once

#include <cstddef>

namespace morv {

class RunProgress {
public:
    virtual ~RunProgress() = default;
    // `done` of `total` units of work are behind; `done` never decreases and never exceeds
    // `total`. Return false to stop the run.
    virtual bool KeepGoing(std::size_t done, std::size_t total) = 0;
};

// The checks' side of a RunProgress: counts work as the checks do it and asks at most once
// per kStride units, so that a check can report every small step at the cost of an addition.
// Work is counted in phases: the next `work` units of Advance fill `share` units of the total.
class ProgressTicker {
public:
    static constexpr std::size_t kStride = std::size_t{1} << 18;

    // Without a RunProgress the ticker never stops anything.
    ProgressTicker(RunProgress* progress, std::size_t total) : progress_(progress), total_(total) {}

    void BeginPhase(std::size_t share, std::size_t work);

    // False once the run is to stop.
    bool Advance(std::size_t work) {
        unasked_ += work;
        if (unasked_ < kStride || progress_ == nullptr)
            return !stopped_;
        return Ask();
    }
    // Asks now, whatever the work since the last question.
    bool Checkpoint() { return progress_ == nullptr ? !stopped_ : Ask(); }

    bool Stopped() const { return stopped_; }

private:
    bool Ask();

    RunProgress* progress_;
    std::size_t total_;
    std::size_t phaseStart_ = 0;  // of the total
    std::size_t phaseShare_ = 0;
    std::size_t phaseWork_ = 0;
    std::size_t phaseDone_ = 0;  // work units of this phase already asked about
    std::size_t unasked_ = 0;
    std::size_t reported_ = 0;
    bool stopped_ = false;
};

}  // namespace morv
