// Line ends, a vector of code units at a time (Highway): how many lines end in a stretch of
// text, and whether a text is in pane form already. Standard C++ and Highway.
#pragma once

#include <cstddef>
#include <string_view>

namespace morv::cli {

// The units of text[from, to) that end a line as checks/line_column.h counts them: LF, a CR
// not followed by LF (the unit after `to` is looked at too), U+2028, U+2029, U+FDD0, U+FDD1.
// When some are, `*lastNear` (if given) receives where to look back to for the last of them: a
// place no later than it and less than a vector's width before it.
std::size_t CountLineEnds(std::u16string_view text, std::size_t from, std::size_t to,
                          std::size_t* lastNear = nullptr);

// Exactly checks/pane_text.h's HasPaneBreaks: every paragraph break is CR LF.
bool HasPaneBreaksOnly(std::u16string_view text);

}  // namespace morv::cli
