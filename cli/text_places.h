// Where each finding stands, found for the findings alone: its line, its column in code points
// (both as checks/line_column.h counts them) and its display column, as a terminal shows the
// line and as GCC and the GNU coding standards count: from 1, a tab advancing to the next stop
// (every 8 columns), an East Asian wide character taking two columns and a combining mark none.
// Editors that read compiler messages (Vim's %v, Emacs' compilation mode) place the cursor by
// the display column. Widths are the C library's, in its built-in UTF-8 locale. Standard C++.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace morv::cli {

inline constexpr std::size_t kTabStop = 8;

struct TextPlace {
    std::size_t Line = 1;
    std::size_t Column = 1;         // code points, from 1
    std::size_t DisplayColumn = 1;  // terminal columns, from 1
};

// The place of each 0-based unit offset into `text`, in the order given. An offset on the
// second unit of a CR LF or of a surrogate pair stands where the first unit does; an offset
// past the end stands just after the last character. Line ends are counted a vector at a time
// up to the last offset; only the lines that hold an offset are read unit by unit, each unit
// at most twice. Characters the C library calls unprintable (control characters) take 1
// display column.
std::vector<TextPlace> PlacesOf(std::u16string_view text, std::span<const std::size_t> offsets);

}  // namespace morv::cli
