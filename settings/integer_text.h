// The one rule by which Morv reads a number typed into a spin field or stored in Morv.ini.
//
// Accepted: leading blanks (space only), then at most one '+' or '-', then either
//   - '$', 'x', 'X', "0x" or "0X" and one or more hexadecimal digits (either case) whose
//     value fits in 32 bits, taken as two's complement ("$FFFFFFFF" is -1), or
//   - one or more decimal digits whose signed value fits in 32 bits.
// Anything else fails: an empty text, a trailing blank, a point, any other character,
// an overflow. On failure there is no value; the caller applies its own default.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace morv {

std::optional<std::int32_t> ReadIntegerText(std::u16string_view text);

// The same rule, with `fallback` when the reading fails.
inline std::int32_t ReadIntegerText(std::u16string_view text, std::int32_t fallback) {
    return ReadIntegerText(text).value_or(fallback);
}

}  // namespace morv
