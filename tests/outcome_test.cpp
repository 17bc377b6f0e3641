// The one result type: a value, a failure with its message, or a stop, and nothing in between.
#include "file_save/outcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace morv {
namespace {

using Text = Outcome<std::string, std::string>;
using Done = Outcome<void, std::u16string>;

// Each way an Outcome is made, and what every question about it answers.
TEST(Outcome, IsExactlyOneOfValueFailureAndStop) {
    const struct {
        const char* name;
        Text outcome;
        bool succeeded, failed, stopped;
        std::string message;
    } cases[] = {
        {"a value", Text(std::string("read")), true, false, false, ""},
        {"an empty value", Text(std::string()), true, false, false, ""},
        {"a failure", Failure{std::string("Нет места")}, false, true, false, "Нет места"},
        {"a failure from a literal", Failure{"Unable to write"}, false, true, false,
         "Unable to write"},
        // A failure whose message says nothing is still a failure, not a stop.
        {"a failure with no words", Failure{std::string()}, false, true, false, ""},
        {"a stop", Stopped{}, false, false, true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.outcome.Succeeded(), c.succeeded) << c.name;
        EXPECT_EQ(c.outcome.Failed(), c.failed) << c.name;
        EXPECT_EQ(c.outcome.IsStopped(), c.stopped) << c.name;
        EXPECT_EQ(c.outcome.Message(), c.message) << c.name;
    }
    EXPECT_EQ(cases[0].outcome.Value(), "read");
}

// The words a stop was once told by, given as a failure, are still a failure.
TEST(Outcome, TellsAStopFromAFailureWithoutWords) {
    const Done stopped = Stopped{};
    const Done failed = Failure{std::u16string(u"Сохранение файла «t.txt» прервано.")};
    EXPECT_TRUE(stopped.IsStopped());
    EXPECT_FALSE(stopped.Failed());
    EXPECT_TRUE(failed.Failed());
    EXPECT_FALSE(failed.IsStopped());
    EXPECT_TRUE(Done().Succeeded());
    EXPECT_EQ(Done().Message(), u"");
}

// A failure or a stop passes on to an outcome of another value type unchanged.
TEST(Outcome, PassesAFailureOrAStopOn) {
    const std::vector<Done> cases = {Failure{std::u16string(u"нет прав")}, Stopped{}};
    for (const Done& c : cases) {
        const Outcome<int, std::u16string> passed = c.PassOn<int>();
        EXPECT_EQ(passed.Failed(), c.Failed());
        EXPECT_EQ(passed.IsStopped(), c.IsStopped());
        EXPECT_EQ(passed.Message(), c.Message());
    }
}

// A value that can only move is moved out, not copied.
TEST(Outcome, GivesUpAValueThatOnlyMoves) {
    Outcome<std::unique_ptr<int>, std::string> held = std::make_unique<int>(7);
    ASSERT_TRUE(held.Succeeded());
    const std::unique_ptr<int> taken = std::move(held).Value();
    EXPECT_EQ(*taken, 7);
}

}  // namespace
}  // namespace morv
