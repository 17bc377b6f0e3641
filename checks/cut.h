// Cut: the excerpt rule shared by every check.
#pragma once

#include <cstdint>
#include <string_view>

namespace morv {

// Returns at most `count` code units of `text` from the 1-based position `start` on,
// stopping at the end of the text. A start below 1 becomes 1 without reducing the count;
// a start beyond size + 1 becomes size + 1 (an empty result); a negative count gives an
// empty result. The result is a view into `text`.
std::u16string_view Cut(std::u16string_view text, std::int64_t start, std::int64_t count);

}  // namespace morv
