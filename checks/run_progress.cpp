/*
 * Maps work counted in phases onto the caller's total and asks the RunProgress whether to go on.
 * Each phase starts where the last one's share ended.
 */
#include "checks/run_progress.h"

#include <algorithm>

namespace morv {

void ProgressTicker::BeginPhase(std::size_t share, std::size_t work) {
    // Clamped so that phases begun after the total is used up get a share of zero.
    phaseStart_ = std::min(phaseStart_ + phaseShare_, total_);
    phaseShare_ = std::min(share, total_ - phaseStart_);
    phaseWork_ = work;
    phaseDone_ = 0;
    unasked_ = 0;
}

bool ProgressTicker::Ask() {
    // Capped so that a phase doing more work than announced never reports past its share.
    phaseDone_ = std::min(phaseDone_ + unasked_, phaseWork_);
    unasked_ = 0;
    if (stopped_)
        return false;
    std::size_t done = phaseStart_;
    if (phaseWork_ != 0) {
        // In floating point: the product of two sizes may not fit in one.
        done += static_cast<std::size_t>(static_cast<double>(phaseShare_) *
                                         static_cast<double>(phaseDone_) /
                                         static_cast<double>(phaseWork_));
    }
    // With a share of 100 and a work of 400, 200 units done add 50; the clamp keeps the figure
    // from ever going down.
    reported_ = std::clamp(done, reported_, total_);
    stopped_ = !progress_->KeepGoing(reported_, total_);
    return !stopped_;
}

}  // namespace morv
