#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/check_run.h"
#include "tests/recording_sink.h"

namespace morv {
namespace {

using testing::RecordingSink;

struct GuillemetCase {
    std::u16string_view text;
    std::u16string_view status;
    bool notice;
    std::vector<std::u16string> report;
};

// N = 10, only «» ticked.
TEST(PairCheck, GuillemetExamples) {
    const std::u16string equal = u"notify:Количество равное «». Все правильно.";
    const GuillemetCase cases[] = {
        {u"«a»", u"« - 1; » - 1", true, {u"ЗАКРЫВАЮЩИЕСЯ »:"}},
        // The excerpt starts at the first « and is cut short by the end of the text.
        {u"«a «b»", u"« - 2; » - 1", false, {u"ОТКРЫВАЮЩИЕСЯ «:", u"«a «b»"}},
        // A last « with no » after it is written after the scan.
        {u"x «a» y «b", u"« - 2; » - 1", false, {u"ОТКРЫВАЮЩИЕСЯ «:", u"«b"}},
        // Fewer than N units before the first »: the excerpt is the text's first N units.
        {u"one» two» three", u"« - 0; » - 2", false, {u"ЗАКРЫВАЮЩИЕСЯ »:", u"one» two» "}},
        {u"»a«", u"« - 1; » - 1", true, {u"ЗАКРЫВАЮЩИЕСЯ »:"}},
        {u"", u"« - 0; » - 0", true, {u"ЗАКРЫВАЮЩИЕСЯ »:"}},
        // The closing excerpt is the N units just before the mark, the mark excluded.
        {u"0123456789abc» def» g", u"« - 0; » - 2", false, {u"ЗАКРЫВАЮЩИЕСЯ »:", u"3456789abc"}},
        // Only the last of a run of closings goes unreported.
        {u"a»b»c»", u"« - 0; » - 3", false, {u"ЗАКРЫВАЮЩИЕСЯ »:", u"a»b»c»", u"a»b»c»"}},
        // An opening mark between two closings clears the pending one.
        {u"a» «b»", u"« - 1; » - 2", false, {u"ЗАКРЫВАЮЩИЕСЯ »:"}},
        {u"««« »", u"« - 3; » - 1", false, {u"ОТКРЫВАЮЩИЕСЯ «:", u"««« »", u"«« »"}},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        CheckInputs in;
        in.SourceText = c.text;
        in.CheckGuillemets = true;
        RunChecks(in, sink);

        EXPECT_EQ(sink.Status, c.status) << "text: " << ::testing::PrintToString(c.text);
        EXPECT_EQ(sink.Report, c.report) << "text: " << ::testing::PrintToString(c.text);
        const bool noticed =
            std::find(sink.Calls.begin(), sink.Calls.end(), equal) != sink.Calls.end();
        EXPECT_EQ(noticed, c.notice) << "text: " << ::testing::PrintToString(c.text);
    }
}

TEST(PairCheck, TwoEqualMarksCountAsBothAndNeverReportAClosing) {
    RecordingSink sink;
    CheckInputs in;
    in.SourceText = u"!!x!";
    in.CheckCustomPair = true;
    in.CustomPair = u"!!";
    RunChecks(in, sink);

    EXPECT_EQ(sink.Status, u"! - 3; ! - 3");
    const std::vector<std::u16string> calls = {u"status:", u"clear", u"status:! - 3; ! - 3",
                                               u"notify:Количество равное !!. Все правильно.",
                                               u"line:ЗАКРЫВАЮЩИЕСЯ !:"};
    EXPECT_EQ(sink.Calls, calls);
}

TEST(PairCheck, ZeroExcerptLengthGivesEmptyLines) {
    RecordingSink sink;
    CheckInputs in;
    in.SourceText = u"«a «b»";
    in.CheckGuillemets = true;
    in.ExcerptLength = 0;
    RunChecks(in, sink);
    EXPECT_EQ(sink.Report, (std::vector<std::u16string>{u"ОТКРЫВАЮЩИЕСЯ «:", u""}));
}

TEST(PairCheck, EachNoticeComesBeforeItsOwnHeader) {
    RecordingSink sink;
    CheckInputs in;
    in.SourceText = u"no marks at all";
    in.CheckGuillemets = in.CheckCurlyQuotes = in.CheckParentheses = true;
    RunChecks(in, sink);

    const std::vector<std::u16string> calls = {
        u"status:",
        u"clear",
        u"status:« - 0; » - 0",
        u"notify:Количество равное «». Все правильно.",
        u"line:ЗАКРЫВАЮЩИЕСЯ »:",
        u"status:« - 0; » - 0“ - 0; ” - 0",
        u"notify:Количество равное “”. Все правильно.",
        u"line:ЗАКРЫВАЮЩИЕСЯ ”:",
        u"status:« - 0; » - 0“ - 0; ” - 0( - 0; ) - 0",
        u"notify:Количество равное (). Все правильно.",
        u"line:ЗАКРЫВАЮЩИЕСЯ ):",
    };
    EXPECT_EQ(sink.Calls, calls);
}

TEST(PairCheck, StraightDoubleQuoteIsNeverACurlyQuote) {
    RecordingSink sink;
    CheckInputs in;
    in.SourceText = u"\"a\" “b";
    in.CheckCurlyQuotes = true;
    RunChecks(in, sink);
    EXPECT_EQ(sink.Status, u"“ - 1; ” - 0");
    EXPECT_EQ(sink.Report, (std::vector<std::u16string>{u"ОТКРЫВАЮЩИЕСЯ “:", u"“b"}));
}

}  // namespace
}  // namespace morv
