#include "cli/text_places.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <numeric>

#include "checks/line_column.h"
#include "cli/line_ends.h"
#include "cli/narrow_run.h"

namespace morv::cli {
namespace {

constexpr bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// wcwidth() answers by the thread's character type locale; the C library's built-in UTF-8
// locale holds the widths of every Unicode character whatever the user's locale is. Without
// it (a C library that lacks one) every character beyond ASCII counts 1.
class Utf8Widths {
public:
    Utf8Widths() {
        static const locale_t utf8 = [] {
            locale_t found = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
            return found != locale_t(nullptr)
                       ? found
                       : newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(nullptr));
        }();
        if (utf8 != locale_t(nullptr))
            previous_ = uselocale(utf8);
    }
    ~Utf8Widths() {
        if (previous_ != locale_t(nullptr))
            uselocale(previous_);
    }
    Utf8Widths(const Utf8Widths&) = delete;
    Utf8Widths& operator=(const Utf8Widths&) = delete;

private:
    locale_t previous_ = locale_t(nullptr);
};

int Width(char32_t c) {
    // Latin, the blanks and Cyrillic letters without asking the C library.
    if (c < 0x10000 && IsNarrowUnit(char16_t(c)))
        return 1;
    const int width = wcwidth(wchar_t(c));
    return width < 0 ? 1 : width;
}

// Where the place of `offset` is measured: the first unit of a CR LF or a surrogate pair.
std::size_t Anchor(std::u16string_view text, std::size_t offset) {
    std::size_t at = std::min(offset, text.size());
    if (at > 0 && at < text.size()) {
        const char16_t here = text[at];
        const char16_t before = text[at - 1];
        if ((here == u'\n' && before == u'\r') || (IsLowSurrogate(here) && IsHighSurrogate(before)))
            --at;
    }
    return at;
}

// How far text[from, to) reaches on its line; no line break inside, no pair split at `to`.
struct Reach {
    std::size_t characters = 0;  // code points
    std::size_t display = 0;     // display column, from 0
};

Reach Advance(std::u16string_view text, std::size_t from, std::size_t to, Reach reach) {
    for (std::size_t i = from; i < to; ++i) {
        // Most of a transcript's line is letters, blanks and punctuation of a column each.
        const std::size_t narrow = NarrowRunLength(text, i, to);
        reach.characters += narrow;
        reach.display += narrow;
        i += narrow;
        if (i == to)
            break;
        const char16_t unit = text[i];
        ++reach.characters;
        if (unit == u'\t') {
            reach.display = (reach.display / kTabStop + 1) * kTabStop;
            continue;
        }
        char32_t c = unit;
        if (IsHighSurrogate(unit) && i + 1 < to && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        reach.display += std::size_t(Width(c));
    }
    return reach;
}

}  // namespace

std::vector<TextPlace> PlacesOf(std::u16string_view text, std::span<const std::size_t> offsets) {
    std::vector<std::size_t> order(offsets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!std::is_sorted(offsets.begin(), offsets.end())) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    }
    Utf8Widths widths;
    std::vector<TextPlace> places(offsets.size());
    std::size_t previous = 0;  // the anchor placed last, or 0
    std::size_t line = 1;      // the line of `previous`
    Reach reach;               // from the start of that line to `previous`
    for (std::size_t k : order) {
        const std::size_t at = Anchor(text, offsets[k]);
        std::size_t lastEndNear = previous;
        const std::size_t ends = CountLineEnds(text, previous, at, &lastEndNear);
        line += ends;
        // Back to the start of the line, or to the previous anchor if it stands on this line,
        // which it does when no line ended between them (an anchor is never the LF of a CR LF,
        // so no CR before it goes uncounted).
        std::size_t lineStart = previous;
        if (ends > 0) {
            lineStart = at;
            while (lineStart > lastEndNear && !IsLineBreakUnit(text[lineStart - 1]))
                --lineStart;
        }
        reach = lineStart == previous ? Advance(text, previous, at, reach)
                                      : Advance(text, lineStart, at, Reach{});
        places[k] = {line, reach.characters + 1, reach.display + 1};
        previous = at;
    }
    return places;
}

}  // namespace morv::cli
