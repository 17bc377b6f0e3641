/*
 * Clamps the 1-based start into 1..size+1, then the count to what remains, and returns that slice:
 * Cut(u"abcd", 0, 3) gives "abc".
 */
#include "checks/cut.h"

#include <algorithm>

namespace morv {

std::u16string_view Cut(std::u16string_view text, std::int64_t start, std::int64_t count) {
    const auto length = static_cast<std::int64_t>(text.size());
    start = std::clamp<std::int64_t>(start, 1, length + 1);
    count = std::clamp<std::int64_t>(count, 0, length - start + 1);
    return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

}  // namespace morv
