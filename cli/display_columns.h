// Columns as a terminal shows a line, the way GCC and the GNU coding standards count them: from
// 1, a tab advancing to the next stop (every 8 columns), an East Asian wide character taking
// two columns and a combining mark none. Editors that read compiler messages (Vim's %v, Emacs'
// compilation mode) place the cursor by this count. Standard C++ and the C library's wide
// character widths in its built-in UTF-8 locale.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace morv::cli {

inline constexpr std::size_t kTabStop = 8;

// The display column of each 0-based unit offset into `text`, in the order given. Lines end
// where checks/line_column.h ends them. An offset on the second unit of a CR LF or of a
// surrogate pair stands where the first unit does; an offset past the end stands just after the
// last character. Reads only the lines that hold an offset, each unit at most twice.
// Characters the C library calls unprintable (control characters) take 1 column.
std::vector<std::size_t> DisplayColumns(std::u16string_view text,
                                        std::span<const std::size_t> offsets);

}  // namespace morv::cli
