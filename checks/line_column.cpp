#include "checks/line_column.h"

#include <algorithm>
#include <numeric>

namespace morv {
namespace {

constexpr bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Walks the text forward, one line and one surrogate pair at a time.
class LineWalk {
public:
    explicit LineWalk(std::u16string_view text) : text_(text) {}

    // The place of the unit at the 0-based `index`; indexes must come in ascending order.
    LineColumn PlaceOf(std::size_t index) {
        index = std::min(index, text_.size());
        for (; next_ < index; ++next_)
            See(next_);
        std::size_t column = index - lineStart_ - pairsInLine_ + 1;
        if (index < text_.size() && index > lineStart_) {
            const char16_t here = text_[index];
            const char16_t before = text_[index - 1];
            // The second half of a surrogate pair or of a CR LF stands where the first half does.
            if ((IsLowSurrogate(here) && IsHighSurrogate(before)) ||
                (here == u'\n' && before == u'\r'))
                --column;
        }
        return {line_, column};
    }

private:
    void See(std::size_t i) {
        const char16_t c = text_[i];
        // Letters of any alphabet in use sort below U+2028: one test for almost every unit.
        if (c > u'\r' && c < u'\u2028') [[likely]]
            return;
        if (IsLineBreakUnit(c)) {
            // A CR LF ends its line at the LF.
            if (c == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n')
                return;
            ++line_;
            lineStart_ = i + 1;
            pairsInLine_ = 0;
        } else if (IsLowSurrogate(c) && i > lineStart_ && IsHighSurrogate(text_[i - 1])) {
            ++pairsInLine_;
        }
    }

    std::u16string_view text_;
    std::size_t next_ = 0;  // the first unit not yet seen
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
    std::size_t pairsInLine_ = 0;  // surrogate pairs seen in this line so far
};

}  // namespace

std::vector<LineColumn> LinesAndColumns(std::u16string_view text,
                                        std::span<const std::size_t> positions) {
    std::vector<std::size_t> order(positions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!std::is_sorted(positions.begin(), positions.end())) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });
    }
    std::vector<LineColumn> places(positions.size());
    LineWalk walk(text);
    for (std::size_t k : order)
        places[k] = walk.PlaceOf(positions[k] == 0 ? 0 : positions[k] - 1);
    return places;
}

}  // namespace morv
