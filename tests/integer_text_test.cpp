/*
 * Pins down ReadIntegerText over UTF-16 text: the decimal and hexadecimal forms it accepts, the
 * 32-bit edge values it yields, the inputs it answers with nullopt, and the two-argument form,
 * which returns its fallback only when reading fails.
 */
#include "settings/integer_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morv {
namespace {

// Pairs a text with the value it must read as.
struct IntegerCase {
    std::u16string_view text;
    std::optional<std::int32_t> expected;
};

TEST(ReadIntegerText, ReadsTheAcceptedForms) {
    // Hexadecimal text is read as a 32-bit pattern, so $FFFFFFFF gives -1 and $80000000 gives
    // INT32_MIN. A sign applies after that, so -$FFFFFFFF negates -1 and gives 1. Decimal text
    // must fit int32 by itself, as the rejected list shows.
    const IntegerCase cases[] = {
        {u"0", 0},
        {u"42", 42},
        {u"007", 7},
        {u"   12", 12},  // leading blanks are skipped
        {u"+5", 5},
        {u"-5", -5},
        {u" -17", -17},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        {u"$1F", 31},
        {u"$1f", 31},
        {u"x1F", 31},
        {u"X1f", 31},
        {u"0x1F", 31},
        {u"0X1F", 31},
        {u"-$10", -16},
        {u"+0x10", 16},
        {u"$7FFFFFFF", INT32_MAX},
        {u"$FFFFFFFF", -1},  // two's complement
        {u"$80000000", INT32_MIN},
        {u"$000000001", 1},  // leading zeros do not overflow
        {u"-$FFFFFFFF", 1},
    };
    for (const auto& c : cases) {
        // The UTF-16 text is narrowed unit by unit into a std::string only so a failure names the
        // case.
        EXPECT_EQ(ReadIntegerText(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(ReadIntegerText, RejectsEverythingElse) {
    // Leading blanks are skipped but trailing ones are not, and a tab is refused even in front.
    // Also refused: a sign or prefix with no digits, anything outside int32, more than eight
    // significant hexadecimal digits, and non-ASCII digits or spaces.
    const std::u16string_view rejected[] = {
        u"",           u" ",           u"12 ",  // a trailing blank
        u"12.0",       u"12a",         u"a12",        u"1 2",
        u"+",          u"-",           u"+-1",        u"--1",
        u"$",          u"0x",          u"x",          u"$G",
        u"2147483648", u"-2147483649", u"$100000000", u"99999999999999999999",
        u"\t5",        u"\u0661",  // only the ASCII digits count
        u"\uFF11",     u"5\u00A0",
    };
    for (const auto text : rejected) {
        EXPECT_EQ(ReadIntegerText(text), std::nullopt) << std::string(text.begin(), text.end());
    }
}

TEST(ReadIntegerText, FallbackOnlyWhenTheReadingFails) {
    // "12a" fails, so the fallback 10 comes back. "0" reads, so its 0 wins even though the
    // fallback differs.
    EXPECT_EQ(ReadIntegerText(u"12a", 10), 10);
    EXPECT_EQ(ReadIntegerText(u"0", 10), 0);
}

}  // namespace
}  // namespace morv
