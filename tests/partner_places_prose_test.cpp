// Where a missing mark goes, on held-out Russian prose (tests/data/prose/evaluation, never used
// to tune): one of « » ( ) is taken out of a paragraph whose marks all pair, and the suggestions
// must give it back at least as often as they did when these floors were set. The floors are
// what the suggestions reached, not what they aim at (README: the figures and the targets).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "partner_trials.h"

namespace morv {
namespace {

struct Floor {
    const char* mark;
    double top1;  // per cent of the trials
    double top3;
};

TEST(PartnerPlacesProse, GiveBackWhatWasTakenOut) {
    std::vector<std::string> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(MORV_PROSE) + "/evaluation")) {
        if (entry.path().extension() == ".txt")
            paths.push_back(entry.path().string());
    }
    ASSERT_FALSE(paths.empty());
    std::sort(paths.begin(), paths.end());
    trials::ProseScores scores;
    for (const std::string& path : paths)
        scores += trials::ScoreProse(trials::ReadProse(path));

    const Floor floors[] = {
        {"»", 61.5, 84.5},
        {"«", 67.5, 89.5},
        {")", 58.0, 95.0},
        {"(", 68.0, 81.5},
    };
    for (std::size_t m = 0; m < std::size(floors); ++m) {
        const trials::MarkScore& s = scores.Marks[m];
        SCOPED_TRACE(floors[m].mark);
        ASSERT_GT(s.Trials, 30u);
        const double top1 = 100.0 * double(s.Top1) / double(s.Trials);
        const double top3 = 100.0 * double(s.Top3) / double(s.Trials);
        RecordProperty(std::string(floors[m].mark) + " top-1", std::to_string(top1));
        RecordProperty(std::string(floors[m].mark) + " top-3", std::to_string(top3));
        EXPECT_GE(top1, floors[m].top1);
        EXPECT_GE(top3, floors[m].top3);
        EXPECT_GE(top3, top1);
        // The suggestions beat every simple rule they are offered beside.
        for (std::size_t r = 0; r < trials::kRuleCount; ++r)
            EXPECT_GE(s.Top1, s.Rules[r]) << "rule " << r;
    }
    // False alarms on whole paragraphs: at most half a per cent of them (0.3 % when set).
    EXPECT_LE(200 * scores.FalseAlarmParagraphs, scores.Paragraphs);
}

}  // namespace
}  // namespace morv
