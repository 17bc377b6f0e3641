/*
 * Parses a signed 32-bit integer from UTF-16 text: spaces, an optional sign, an optional
 * hexadecimal prefix, then digits. Each digit is checked against a limit so overflow fails at
 * once. Hexadecimal values are taken as 32-bit patterns, and the sign is applied in unsigned
 * arithmetic.
 */
#include "settings/integer_text.h"

namespace morv {
namespace {

// Gives -1 for any character that is not a hexadecimal digit, which makes the caller fail.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> ReadIntegerText(std::u16string_view text) {
    std::size_t i = 0;
    // Only spaces are skipped, so a leading tab fails.
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    auto rest = text.substr(i);
    if (rest.empty())
        return std::nullopt;

    bool hex = false;
    if (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X') {
        hex = true;
        rest.remove_prefix(1);
    } else if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X')) {
        hex = true;
        rest.remove_prefix(2);
    }
    // A sign or prefix with no digits after it, such as "-$", fails.
    if (rest.empty())
        return std::nullopt;

    std::uint64_t magnitude = 0;
    // A negative decimal may reach 2147483648, so "-2147483648" gives INT32_MIN. The check after
    // each digit keeps the magnitude far from overflowing 64 bits.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    for (char16_t c : rest) {
        const int digit = hex ? HexDigit(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit)
            return std::nullopt;
    }

    // Hexadecimal is a 32-bit pattern: "$FFFFFFFF" is -1, and a sign negates that pattern.
    // Unsigned arithmetic keeps the wrap-around (-$80000000) well defined.
    auto bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

}  // namespace morv
