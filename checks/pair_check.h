// The paired-mark check: counts one pair's marks and lists the marks that break the
// alternation of opening and closing marks.
//
// All enabled pairs are scanned together in one pass (ScanPairs); CountPairMarks and
// ReportSurplusMarks then write each pair's results in the order a user sees them. For every pair
// the scan keeps the findings of both search directions, since the direction depends on counts that
// are known only at the end of the text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "checks/report_writer.h"
#include "checks/run_progress.h"

namespace morv {

struct MarkPair {
    char16_t Open;
    char16_t Close;  // may equal Open; a unit equal to both counts as both
    // False for the lone unit of a one-unit custom pair: Close (U+0000) is then no mark at all,
    // so a code unit 0 in the text is not counted.
    bool HasClose = true;
};

struct PairState {
    std::size_t OpenCount = 0;
    std::size_t CloseCount = 0;
    bool MoreOpenings = false;  // chooses the direction of ReportSurplusMarks
    // 1-based positions of the reported marks, in report order, for each direction:
    // opening marks followed by another opening mark before any closing mark, and a last
    // opening mark that no closing mark follows...
    std::vector<std::size_t> SurplusOpenings;
    // ...and closing marks followed by another closing mark before any opening mark.
    std::vector<std::size_t> SurplusClosings;
};

// One pass over `text` for all `pairs` (at most 8 are supported at once); one unit of work
// per code unit. Empty when the ticker stops it.
std::vector<PairState> ScanPairs(std::u16string_view text, const std::vector<MarkPair>& pairs,
                                 ProgressTicker* ticker = nullptr);

// Appends "<open> - <count>; <close> - <count>" to the status line and, when the counts
// are equal, shows "Количество равное <open><close>. Все правильно.".
void CountPairMarks(const PairState& state, MarkPair pair, CheckSink& sink);

// Writes the header of the chosen direction and one excerpt per finding: N units from an
// opening mark on, or the N units before a closing mark. N + 1 units of work per excerpt; when
// the ticker stops it, the excerpts written so far stay.
void ReportSurplusMarks(const PairState& state, MarkPair pair, std::u16string_view text,
                        int excerptLength, ReportWriter& report, ProgressTicker* ticker = nullptr);

// The excerpts ReportSurplusMarks will write for `state`.
std::size_t FindingCount(const PairState& state);

}  // namespace morv
