/*
 * Tests LinesAndColumns, which maps 1-based UTF-16 positions to 1-based line and column places. It
 * also tests the pane helpers: WithPaneBreaks turns each paragraph break into CR LF, HasPaneBreaks
 * tells whether a text is already in that form, and AsPaneText gives the converted text. One test
 * ties the two together: a mark's place in raw text equals its place after pane conversion.
 */
#include "checks/line_column.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/pane_text.h"

namespace morv {
namespace {

struct Case {
    const char* what;
    std::u16string text;
    std::vector<std::size_t> positions;  // 1-based, in any order
    // One expected place for each position, in the same order as positions.
    std::vector<LineColumn> places;
};

TEST(LinesAndColumns, CountsLinesAsTheWindowShowsThem) {
    // Traces: in "a\rb\n«", position 5 lies after two breaks, giving (3,1), and position 3 is 'b',
    // giving (2,1). In "ab\r\ncd", positions 3 and 4 (the CR and the LF) both give (1,3). Position
    // 0 clamps to (1,1), and 99 clamps to just past the last unit, (2,2). U+2028 starts a line
    // here, although the pane helpers keep it unchanged.
    const std::vector<Case> cases = {
        {"empty text", u"", {1, 5}, {{1, 1}, {1, 1}}},
        {"one line", u"«ab»", {1, 4}, {{1, 1}, {1, 4}}},
        {"CR LF is one break", u"a\r\n«b", {4}, {{2, 1}}},
        {"lone CR and lone LF", u"a\rb\n«", {5, 3}, {{3, 1}, {2, 1}}},
        {"paragraph separator", u"a\u2029«", {3}, {{2, 1}}},
        {"line separator starts a line too", u"ab\u2028c«", {5}, {{2, 2}}},
        {"frame markers break like paragraphs", u"a\uFDD0b\uFDD1«", {5}, {{3, 1}}},
        {"empty lines count", u"\r\n\r\n\n«", {6}, {{4, 1}}},
        {"a surrogate pair is one column", u"\U0001F600«", {3}, {{1, 2}}},
        {"both halves of a pair stand at one column", u"x\U0001F600", {2, 3}, {{1, 2}, {1, 2}}},
        {"lone surrogates are a column each", u"\xD800\xDC00\xDC00«", {4}, {{1, 3}}},
        {"a break's units stand after the line", u"ab\r\ncd", {3, 4, 5}, {{1, 3}, {1, 3}, {2, 1}}},
        {"positions out of order", u"«\r\n«\r\n«", {7, 1, 4}, {{3, 1}, {1, 1}, {2, 1}}},
        {"past the end", u"ab\r\nc", {99, 0}, {{2, 2}, {1, 1}}},
        {"blanks and tabs are columns", u" \t«", {3}, {{1, 3}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinesAndColumns(c.text, c.positions), c.places) << c.what;
    }
}

// Putting a text into the pane changes its units but not where its lines are.
TEST(LinesAndColumns, SamePlacesBeforeAndAfterPaneBreaks) {
    // Mixes a lone CR, a lone LF, a doubled LF, U+2029 and U+2028; the marks are « and –.
    const std::u16string raw = u"Инт – «а\rРесп – б\n\nРесп\u2029– в\u2028г «д";
    const std::u16string pane = WithPaneBreaks(raw);
    std::vector<std::size_t> rawMarks, paneMarks;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == u'«' || raw[i] == u'–')
            rawMarks.push_back(i + 1);
    for (std::size_t i = 0; i < pane.size(); ++i)
        if (pane[i] == u'«' || pane[i] == u'–')
            paneMarks.push_back(i + 1);
    // Five marks: two on the first line and one on each later one.
    ASSERT_EQ(rawMarks.size(), 5u);
    // Conversion shifts positions, since a lone CR becomes two units, yet every mark keeps its
    // line and column.
    EXPECT_EQ(LinesAndColumns(raw, rawMarks), LinesAndColumns(pane, paneMarks));
}

// "\n\r" is two breaks, not one, so it becomes two CR LF pairs. In "\r\r\n\n", the breaks are CR,
// then CR LF, then LF, giving three pairs.
TEST(PaneText, EveryParagraphBreakBecomesCrLf) {
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"", u""},
        {u"a\r\nb", u"a\r\nb"},
        {u"a\rb\nc\r\n", u"a\r\nb\r\nc\r\n"},
        {u"\n\r", u"\r\n\r\n"},
        {u"a\u2029b\uFDD0c\uFDD1", u"a\r\nb\r\nc\r\n"},
        {u"a\u2028b\u00A0\t", u"a\u2028b\u00A0\t"},  // kept inside the paragraph
        {u"\r\r\n\n", u"\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithPaneBreaks(c.in), c.out);
        // HasPaneBreaks is true exactly for texts that conversion leaves as they are.
        EXPECT_EQ(HasPaneBreaks(c.in), c.in == c.out);
        // The storage gives a converted text somewhere to live; either way the result must equal
        // WithPaneBreaks.
        std::u16string storage;
        EXPECT_EQ(AsPaneText(c.in, storage), c.out);
    }
}

}  // namespace
}  // namespace morv
