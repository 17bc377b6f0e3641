// Replays the fuzzer's seeds and every input that ever broke the INI code.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings_test_files.h"
#include "tests/fuzz/ini_exercise.h"

namespace morv {
namespace {

TEST(IniFuzzRegression, EveryKeptInputPasses) {
    int inputs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(test::TestDataDirectory() / "ini_fuzz")) {
        if (!entry.is_regular_file())
            continue;
        ++inputs;
        EXPECT_EQ(fuzz::ExerciseIniText(test::ReadBytes(entry.path())), "") << entry.path();
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace morv
