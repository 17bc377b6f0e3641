/*
 * Counts the marks of each checked pair and finds the marks that break the alternation of openings
 * and closings. ScanPairs sends every mark unit through a table of role bits to one PairScan per
 * pair, in a single pass, and returns one PairState per pair. CountPairMarks writes a state's
 * counts to the status line and the sink. ReportSurplusMarks writes the excerpts of the direction
 * that MoreOpenings chose, and FindingCount gives how many that will be.
 */
#include "checks/pair_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "checks/cut.h"
#include "checks/unit_search.h"

namespace morv {
namespace {

// Both search directions of one pair, run side by side. In each direction the mark tested
// first decides: while looking for surplus openings a closing mark only clears the pending
// mark, and the other way round; so a pair of two equal marks never reports a closing one.
struct PairScan {
    PairState state;
    // Each direction holds at most one pending mark: the last opening since a closing, or the last
    // closing since an opening. It is reported only when a second mark of its kind comes first.
    bool openingPending = false;
    std::size_t pendingOpening = 0;
    bool closingPending = false;
    std::size_t pendingClosing = 0;

    // Trace for "( ( )" at positions 1, 3, 5: the opening at 3 reports the pending 1, and the
    // closing at 5 clears 3, so SurplusOpenings ends as [1]. A unit that both opens and closes
    // clears both directions and never becomes pending.
    void See(bool isOpen, bool isClose, std::size_t position) {
        if (isOpen)
            ++state.OpenCount;
        if (isClose)
            ++state.CloseCount;

        if (isClose) {
            openingPending = false;
        } else {
            if (openingPending)
                state.SurplusOpenings.push_back(pendingOpening);
            openingPending = true;
            pendingOpening = position;
        }

        if (isOpen) {
            closingPending = false;
        } else {
            if (closingPending)
                state.SurplusClosings.push_back(pendingClosing);
            closingPending = true;
            pendingClosing = position;
        }
    }

    // A closing still pending is dropped, since a closing mark counts only when another closing
    // follows it.
    PairState Finish() {
        if (openingPending)
            state.SurplusOpenings.push_back(pendingOpening);
        state.MoreOpenings = state.OpenCount > state.CloseCount;
        return std::move(state);
    }
};

std::u16string Decimal(std::size_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::vector<PairState> ScanPairs(std::u16string_view text, const std::vector<MarkPair>& pairs,
                                 ProgressTicker* ticker) {
    // Each pair takes two bits of a 16-bit role entry, so eight pairs fill it.
    constexpr std::size_t kMaxPairs = 8;
    if (pairs.size() > kMaxPairs)
        throw std::invalid_argument("ScanPairs: too many pairs");

    // One lookup per mark: which pairs it opens (even bits) and closes (odd bits). Almost no
    // unit of a real text is a mark, so the units are compared a block at a time with every
    // mark, and only the marks are looked up.
    std::vector<std::uint16_t> roles(0x10000, 0);
    UnitSet marks;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        // Pair p opens with bit 2p and closes with bit 2p + 1, so a unit that opens pair 0 and
        // closes pair 2 gets 0b100001.
        roles[pairs[p].Open] |= static_cast<std::uint16_t>(1u << (2 * p));
        marks.Add(pairs[p].Open);
        if (pairs[p].HasClose) {
            roles[pairs[p].Close] |= static_cast<std::uint16_t>(2u << (2 * p));
            marks.Add(pairs[p].Close);
        }
    }

    std::array<PairScan, kMaxPairs> scans;
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    auto see = [&](std::size_t i) {
        // The lowest pair goes first. For 0b100001 ctz is 0, so pair 0 sees an opening; clearing
        // its two bits leaves 0b100000, ctz 5, so pair 2 sees a closing. Positions handed on are
        // 1-based, and a unit with no role does nothing.
        for (unsigned role = roles[units[i]]; role != 0;) {
            const unsigned p = static_cast<unsigned>(__builtin_ctz(role)) / 2;
            const unsigned bits = role >> (2 * p);
            scans[p].See(bits & 1u, bits & 2u, i + 1);
            role &= ~(3u << (2 * p));
        }
    };
    // Blocks of kStride units let the ticker be told once per block. A stop returns no states at
    // all, not partial ones.
    for (std::size_t from = 0; from < size; from += ProgressTicker::kStride) {
        const std::size_t to = std::min(size, from + ProgressTicker::kStride);
        marks.ForEachIn(text, from, to, see);
        if (ticker != nullptr && !ticker->Advance(to - from))
            return {};
    }

    std::vector<PairState> states;
    states.reserve(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p)
        states.push_back(scans[p].Finish());
    return states;
}

void CountPairMarks(const PairState& state, MarkPair pair, CheckSink& sink) {
    std::u16string status = sink.StatusText();
    AppendMark(status, pair.Open);
    status += u" - " + Decimal(state.OpenCount) + u"; ";
    AppendMark(status, pair.Close);
    status += u" - " + Decimal(state.CloseCount);
    sink.SetStatusText(status);
    sink.PairCounted({pair.Open, pair.Close, state.OpenCount, state.CloseCount});

    if (state.OpenCount == state.CloseCount) {
        std::u16string notice = u"Количество равное ";
        AppendMark(notice, pair.Open);
        AppendMark(notice, pair.Close);
        notice += u". Все правильно.";
        sink.Notify(notice);
    }
}

std::size_t FindingCount(const PairState& state) {
    return state.MoreOpenings ? state.SurplusOpenings.size() : state.SurplusClosings.size();
}

void ReportSurplusMarks(const PairState& state, MarkPair pair, std::u16string_view text,
                        int excerptLength, ReportWriter& report, ProgressTicker* ticker) {
    std::u16string header;
    if (state.MoreOpenings) {
        header = u"ОТКРЫВАЮЩИЕСЯ ";
        AppendMark(header, pair.Open);
    } else {
        header = u"ЗАКРЫВАЮЩИЕСЯ ";
        AppendMark(header, pair.Close);
    }
    header += u':';
    report.Header(header);

    const std::int64_t n = excerptLength;
    const std::size_t work = static_cast<std::size_t>(std::max<std::int64_t>(n, 0)) + 1;
    if (state.MoreOpenings) {
        for (std::size_t position : state.SurplusOpenings) {
            if (ticker != nullptr && !ticker->Advance(work))
                return;
            report.Finding(
                {FindingKind::SurplusOpening, pair.Open, pair.Open, pair.Close, position},
                Cut(text, static_cast<std::int64_t>(position), n));
        }
    } else {
        for (std::size_t position : state.SurplusClosings) {
            if (ticker != nullptr && !ticker->Advance(work))
                return;
            // The position is made signed before n is subtracted. A closing mark fewer than n
            // units from the start then gives a negative start, not a wrapped size_t: position 3
            // with n 10 gives -7.
            report.Finding(
                {FindingKind::SurplusClosing, pair.Close, pair.Open, pair.Close, position},
                Cut(text, static_cast<std::int64_t>(position) - n, n));
        }
    }
}

}  // namespace morv
