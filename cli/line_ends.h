// How many lines end in a stretch of text, a vector of code units at a time (Highway). Standard
// C++ and Highway.
#pragma once

#include <cstddef>
#include <string_view>

namespace morv::cli {

// The units of text[from, to) that end a line as checks/line_column.h counts them: LF, a CR
// not followed by LF (the unit after `to` is looked at too), U+2028, U+2029, U+FDD0, U+FDD1.
std::size_t CountLineEnds(std::u16string_view text, std::size_t from, std::size_t to);

}  // namespace morv::cli
