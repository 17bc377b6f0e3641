#include "checks/cut.h"

#include <gtest/gtest.h>

namespace morv {
namespace {

struct CutCase {
    std::int64_t start;
    std::int64_t count;
    std::u16string_view expected;
};

TEST(Cut, FollowsTheExcerptRule) {
    const std::u16string_view text = u"abcdef";
    const CutCase cases[] = {
        {1, 3, u"abc"},      {4, 10, u"def"},                // stops at the end of the text
        {6, 1, u"f"},        {7, 5, u""},                    // just past the end
        {100, 5, u""},                                       // far past the end becomes size + 1
        {0, 3, u"abc"},      {-5, 3, u"abc"},                // shortfall does not reduce the count
        {-5, 10, u"abcdef"}, {2, 0, u""},     {2, -1, u""},  // negative count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cut(text, c.start, c.count), c.expected)
            << "start " << c.start << " count " << c.count;
    }
}

TEST(Cut, EmptyText) {
    EXPECT_EQ(Cut(u"", 1, 10), u"");
    EXPECT_EQ(Cut(u"", -3, 10), u"");
}

}  // namespace
}  // namespace morv
