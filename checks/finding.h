// A finding as data: what the checks found, where, and which mark. Every finding reaches the
// sink together with its report line (CheckSink::AppendFinding), so that no reader of the
// report has to work out from the text which kind a line is or which mark it belongs to.
#pragma once

#include <cstddef>

namespace morv {

enum class FindingKind {
    SurplusOpening,   // an opening mark followed by another before any closing one, or the last
    SurplusClosing,   // a closing mark followed by another before any opening one
    RepeatedSpeaker,  // a paragraph given to the same speaker as the one before it
};

struct Finding {
    FindingKind Kind = FindingKind::SurplusOpening;
    // The unit reported: the surplus opening or closing mark, or the speaker separator.
    char16_t Mark = 0;
    // The pair a mark finding belongs to; U+0000 as Close for a one-unit custom pair. Both are
    // U+0000 for a speaker finding.
    char16_t Open = 0;
    char16_t Close = 0;
    // 1-based position of Mark in the source text the run scanned.
    std::size_t Position = 0;

    friend bool operator==(const Finding&, const Finding&) = default;
};

// One pair's counts, as its summary on the status line gives them.
struct PairCount {
    char16_t Open = 0;
    char16_t Close = 0;  // U+0000 for a one-unit custom pair
    std::size_t OpenCount = 0;
    std::size_t CloseCount = 0;

    friend bool operator==(const PairCount&, const PairCount&) = default;
};

}  // namespace morv
