// The common run of a transcript's line, measured a vector of code units at a time (Highway):
// the units that are each one character one terminal column wide, as text_places.h counts them
// without asking the C library. Standard C++ and Highway.
#pragma once

#include <cstddef>
#include <string_view>

namespace morv::cli {

// Whether `c` is printable ASCII, or from U+00A0 to U+02FF, or a Cyrillic letter (U+0400 to
// U+0482): one code point, one column.
constexpr bool IsNarrowUnit(char16_t c) {
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x300) || (c >= 0x400 && c < 0x483);
}

// How many units of text[from, to) from `from` on are IsNarrowUnit, up to the first that is not.
std::size_t NarrowRunLength(std::u16string_view text, std::size_t from, std::size_t to);

}  // namespace morv::cli
