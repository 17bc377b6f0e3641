// Telling whether another program changed a file since Morv read or wrote it.
#include "documents/file_stamp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>

#include "documents_test_files.h"

namespace morv {
namespace {

// Moves the file's modification time a minute on, as a later write would.
void MoveTimeOn(const std::filesystem::path& file) {
    // The access time is passed back unchanged and only the modification time moves 60 seconds
    // later, because utime sets both together; the file's bytes are not touched.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    const utimbuf times{st.st_atime, st.st_mtime + 60};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

// Each case writes «аб», stamps it, then changes it: «вг» has the same byte length, so only the
// bytes tell that change; the same bytes with a later time must count as no change; a removed file
// is expected to report no change.
TEST(FileStamp, TellsAChangeFromNone) {
    const struct {
        const char* name;
        const char* rewrite;  // null: left alone
        bool moveTime;
        bool remove;
        bool changed;
    } cases[] = {
        {"untouched", nullptr, false, false, false},
        {"other bytes, another size", "longer than before", true, false, true},
        {"other bytes, same size", "«вг»", true, false, true},
        {"the same bytes written again", "«аб»", true, false, false},
        {"removed", nullptr, false, true, false},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case, so no case finds a file an earlier one left.
        test::TemporaryDirectory dir;
        const std::filesystem::path file = dir / "t.txt";
        test::WriteBytes(file, "«аб»");
        const std::optional<FileStamp> stamp = StampFile(test::PathIn(dir, "t.txt"));
        ASSERT_TRUE(stamp.has_value()) << c.name;
        if (c.rewrite != nullptr)
            test::WriteBytes(file, c.rewrite);
        if (c.moveTime)
            MoveTimeOn(file);
        if (c.remove)
            std::filesystem::remove(file);
        EXPECT_EQ(ChangedSince(*stamp, test::PathIn(dir, "t.txt")), c.changed) << c.name;
    }
}

TEST(FileStamp, OnlyRegularFilesHaveOne) {
    test::TemporaryDirectory dir;
    EXPECT_FALSE(StampFile(test::PathIn(dir, "missing.txt")).has_value());
    // The directory exists but is not a regular file, so it gets no stamp either.
    EXPECT_FALSE(StampFile(QString::fromStdString(dir.Path().string())).has_value());
}

}  // namespace
}  // namespace morv
