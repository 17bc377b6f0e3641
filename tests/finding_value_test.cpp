// Each finding reaches the sink as a value that says what it is, whatever its report line
// looks like: excerpts that hold other marks, pairs of two equal marks and one-unit pairs are
// where a reader guessing from the text would go wrong.
#include <gtest/gtest.h>

#include "checks/check_run.h"
#include "tests/recording_sink.h"
#include "tests/test_text.h"

namespace morv {
namespace {

using testing::Paragraphs;
using testing::PositionRecordingSink;

// One run of RunChecks: the text, which checks are on (speakers, guillemets, the custom pair), the
// custom pair as typed, and the findings expected. Each finding is given as kind, mark, opening,
// closing and a 1-based position.
struct Case {
    const char* name;
    std::u16string text;
    bool speakers, guillemets, custom;
    std::u16string customPair;
    std::vector<Finding> findings;
};

constexpr auto Open = FindingKind::SurplusOpening;
constexpr auto Close = FindingKind::SurplusClosing;
constexpr auto Speaker = FindingKind::RepeatedSpeaker;

TEST(FindingValues, SayWhatEachFindingIs) {
    // Positions count from 1. In «a «b the marks at indices 0 and 3 are reported at 1 and 4, and a
    // one-unit pair reports a zero closing unit.
    const std::vector<Case> cases = {
        {"surplus openings, the excerpt of the first holding the second",
         u"«a «b",
         false,
         true,
         false,
         u"",
         {{Open, u'«', u'«', u'»', 1}, {Open, u'«', u'«', u'»', 4}}},
        {"surplus closings, excerpts cut before the mark",
         u"a» b»",
         false,
         true,
         false,
         u"",
         {{Close, u'»', u'«', u'»', 2}}},
        {"a pair of two equal marks is searched for openings only",
         u"!x!y!",
         false,
         false,
         true,
         u"!!",
         {}},
        {"a one-unit pair has no closing mark",
         u"x1 x2",
         false,
         false,
         true,
         u"x",
         {{Open, u'x', u'x', u'\0', 1}, {Open, u'x', u'x', u'\0', 4}}},
        {"a repeated speaker, then a pair whose mark is the separator",
         Paragraphs(u"A – x / B – y / B – z"),
         true,
         false,
         true,
         u"–?",
         {{Speaker, u'–', 0, 0, 17},
          {Open, u'–', u'–', u'?', 3},
          {Open, u'–', u'–', u'?', 10},
          {Open, u'–', u'–', u'?', 17}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckInputs in;
        in.SourceText = c.text;
        in.CheckSpeakers = c.speakers;
        in.CheckGuillemets = c.guillemets;
        in.CheckCustomPair = c.custom;
        in.CustomPair = c.customPair;
        in.ParagraphSkip = 2;
        PositionRecordingSink sink;
        RunChecks(in, sink);
        EXPECT_EQ(sink.Findings, c.findings);
        // Each finding's Position, less one, must index its own Mark in the source text.
        for (const Finding& f : sink.Findings)
            EXPECT_EQ(c.text[f.Position - 1], f.Mark);
    }
}

// Each PairCount gives the opening unit, the closing unit and how many of each appear. «a» (b has
// one « and one », one ( and no ), and the one-unit pair x has a zero closing unit and no
// occurrences.
TEST(FindingValues, CountsComeAsNumbersBeforeTheNotice) {
    PositionRecordingSink sink;
    CheckInputs in;
    in.SourceText = u"«a» (b";
    in.CheckGuillemets = in.CheckParentheses = in.CheckCustomPair = true;
    in.CustomPair = u"x";
    RunChecks(in, sink);
    EXPECT_EQ(sink.Counts, (std::vector<PairCount>{
                               {u'«', u'»', 1, 1}, {u'(', u')', 1, 0}, {u'x', u'\0', 0, 0}}));
}

}  // namespace
}  // namespace morv
