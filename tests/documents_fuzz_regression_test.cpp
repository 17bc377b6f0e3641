// Replays the transcript fuzzer's seeds and every input that ever broke the readers.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings_test_files.h"
#include "tests/fuzz/document_exercise.h"

namespace morv {
namespace {

TEST(DocumentFuzzRegression, EveryKeptInputPasses) {
    int inputs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(test::TestDataDirectory() / "documents_fuzz")) {
        if (!entry.is_regular_file())
            continue;
        ++inputs;
        const std::string bytes = test::ReadBytes(entry.path());
        EXPECT_EQ(fuzz::ExerciseDocumentBytes(
                      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))),
                  "")
            << entry.path();
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace morv
