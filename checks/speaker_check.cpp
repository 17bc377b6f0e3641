#include "checks/speaker_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "checks/cut.h"
#include "checks/unit_search.h"

namespace morv {
namespace {

// The units examined since the last separator, kept as the stretches of the text they came
// from rather than as a copy: a text whose separator never comes would otherwise be copied
// whole, unit by unit.
class Identifier {
public:
    void Add(std::size_t from, std::size_t to) {
        if (from == to)
            return;
        if (!spans_.empty() && spans_.back().second == from)
            spans_.back().second = to;
        else
            spans_.emplace_back(from, to);
        length_ += to - from;
    }

    void Clear() {
        spans_.clear();
        length_ = 0;
    }

    void Swap(Identifier& other) {
        spans_.swap(other.spans_);
        std::swap(length_, other.length_);
    }

    bool SameAs(const Identifier& other, std::u16string_view text) const {
        if (length_ != other.length_)
            return false;
        auto mine = spans_.begin();
        auto theirs = other.spans_.begin();
        std::size_t myAt = 0, theirAt = 0;  // within the current spans
        while (mine != spans_.end() && theirs != other.spans_.end()) {
            const std::size_t myLeft = mine->second - mine->first - myAt;
            const std::size_t theirLeft = theirs->second - theirs->first - theirAt;
            const std::size_t n = std::min(myLeft, theirLeft);
            if (text.substr(mine->first + myAt, n) != text.substr(theirs->first + theirAt, n))
                return false;
            myAt += n;
            theirAt += n;
            if (myAt == mine->second - mine->first) {
                ++mine;
                myAt = 0;
            }
            if (theirAt == theirs->second - theirs->first) {
                ++theirs;
                theirAt = 0;
            }
        }
        return true;
    }

private:
    std::vector<std::pair<std::size_t, std::size_t>> spans_;  // [from, to) in the text
    std::size_t length_ = 0;
};

}  // namespace

void CheckSpeakerAlternation(std::u16string_view text, int paragraphSkip, int excerptLength,
                             std::u16string_view separator, ReportWriter& report,
                             ProgressTicker* ticker) {
    report.Header(u"<<<ПРЕДПОЛОЖИТЕЛЬНО ОШИБКА В ИДЕНТИФИКАЦИИ>>>");

    constexpr char16_t kCR = u'\r';
    const bool separatorCanMatch = separator.size() == 1;
    // A separator that cannot match is looked for as a CR, which ends the search anyway.
    const char16_t separatorUnit = separatorCanMatch ? separator[0] : kCR;

    bool atParaStart = false;  // a CR was met and this paragraph's separator not yet
    bool skipping = false;
    std::int64_t skipLeft = 0;  // a negative skip never runs out, as it never did
    Identifier speaker;         // units examined since the last separator
    Identifier prevSpeaker;

    const std::size_t size = text.size();
    std::size_t ticked = 0;  // units of work handed to the ticker
    auto tick = [&](std::size_t at) {
        if (ticker == nullptr || at - ticked < ProgressTicker::kStride)
            return true;
        const std::size_t work = at - ticked;
        ticked = at;
        return ticker->Advance(work);
    };
    // The first CR (or separator, while an identifier is being read) at or after `from`,
    // searched a stride at a time so that a text without line breaks still ticks; `size`
    // when there is none, or once the ticker stops the run.
    bool stopped = false;
    auto findStop = [&](std::size_t from, char16_t other) {
        while (from < size) {
            const std::size_t end = std::min(size, from + ProgressTicker::kStride);
            const std::size_t found = FindEitherUnit(text.substr(0, end), from, kCR, other);
            if (found != end)
                return found;
            from = end;
            if (!tick(from)) {
                stopped = true;
                return size;
            }
        }
        return size;
    };
    std::size_t i = 0;
    while (i < size) {
        if (!atParaStart) {
            // Between a separator and the next CR nothing can change the outcome.
            i = findStop(i, kCR);
        } else if (!skipping) {
            // Every unit up to the next CR or separator belongs to the identifier.
            const std::size_t stop = findStop(i, separatorUnit);
            speaker.Add(i, stop);
            i = stop;
        }
        if (stopped || i == size || !tick(i))
            return;
        const char16_t c = text[i];
        if (c == kCR) {
            atParaStart = true;
            skipping = true;
            skipLeft = paragraphSkip;
        }
        // The skip counts from the CR itself.
        if (skipLeft != 0) {
            --skipLeft;
        } else {
            skipping = false;
        }
        if (skipping) {
            if (skipLeft < 0)
                return;  // a skip that never runs out: nothing more is ever examined
            ++i;
            continue;
        }

        if (separatorCanMatch && c == separatorUnit) {
            atParaStart = false;
            if (speaker.SameAs(prevSpeaker, text)) {
                report.Finding({FindingKind::RepeatedSpeaker, c, 0, 0, i + 1},
                               Cut(text, static_cast<std::int64_t>(i) + 1, excerptLength));
            }
            prevSpeaker.Swap(speaker);
            speaker.Clear();
        } else {
            speaker.Add(i, i + 1);
        }
        ++i;
    }
}

}  // namespace morv
