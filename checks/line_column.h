// Where a mark stands in a text as the window shows it: its line and its column, both from 1.
//
// A line ends at every paragraph break of the source pane (CR LF, a lone CR, a lone LF, U+2029,
// U+FDD0, U+FDD1: see pane_text.h) and also at U+2028, which the pane shows as a line break
// inside a paragraph: the line number is the line the user sees the mark on, counting the
// window's line breaks, not only its paragraphs. (Long lines that the pane merely wraps are
// one line.) Columns count characters, that is code points: a surrogate pair is one column.
//
// A position that falls on a line break belongs to the line the break ends; both units of a
// CR LF have the column just after that line's last character.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace morv {

struct LineColumn {
    std::size_t Line = 1;
    std::size_t Column = 1;
    friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

// True for every unit that ends a line.
constexpr bool IsLineBreakUnit(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' ||
           c == u'\uFDD1';
}

// The place of each 1-based unit position (as Finding::Position gives them), in the order
// given. One walk over the text up to the farthest position, whatever the order. A position
// past the end of the text is placed just after its last character; 0 counts as 1.
std::vector<LineColumn> LinesAndColumns(std::u16string_view text,
                                        std::span<const std::size_t> positions);

}  // namespace morv
