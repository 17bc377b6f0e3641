// The save policy Morv.ini and the transcripts share: a file is replaced by a renamed copy,
// rewritten in place only when its folder is closed to the user, and a refusal says why.
#include "file_save/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "settings_test_files.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TemporaryDirectory;
using test::WriteBytes;

std::error_code ErrorCode(int error) {
    return {error, std::generic_category()};
}

ino_t InodeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Targets no user can replace as a file, whoever runs the test.
TEST(ReplaceWholeFile, RefusesWhatIsNoFileAndSaysWhy) {
    TemporaryDirectory dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"folder", EISDIR},
        {"pipe", EINVAL},
        {"no such folder/t.txt", ENOENT},
    };
    for (const auto& c : cases) {
        const FileReplacing replaced = ReplaceWholeFile(dir / c.name, "new");
        EXPECT_TRUE(replaced.Failed()) << c.name;
        EXPECT_EQ(replaced.Message(), ErrorCode(c.error)) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
}

// The safe way first: a new file renamed over the old one, with the old one's mode.
TEST(ReplaceWholeFile, RenamesACopyWhenTheFolderAllowsIt) {
    TemporaryDirectory dir;
    const fs::path file = dir / "t.txt";
    WriteBytes(file, "old contents");
    fs::permissions(file, fs::perms(0640));
    const ino_t before = InodeOf(file);
    ASSERT_TRUE(ReplaceWholeFile(file, "new").Succeeded());
    EXPECT_EQ(ReadBytes(file), "new");
    EXPECT_NE(InodeOf(file), before);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

// A file with other hard links keeps them: it is rewritten in place, so that every name, in
// the same folder or another, sees the new contents, longer or shorter.
TEST(ReplaceWholeFile, RewritesAFileWithOtherNamesInPlace) {
    const struct {
        const char* what;
        std::vector<const char*> others;
    } cases[] = {
        {"a second name beside it", {"copy.ini"}},
        {"names in another folder", {"sub/copy.ini", "sub/second.ini"}},
    };
    for (const auto& c : cases) {
        TemporaryDirectory dir;
        fs::create_directory(dir / "sub");
        const fs::path file = dir / "Morv.ini";
        WriteBytes(file, "old contents");
        for (const char* other : c.others)
            fs::create_hard_link(file, dir / other);
        const ino_t before = InodeOf(file);
        for (const char* bytes : {"a longer text than the old one", "short"}) {
            ASSERT_TRUE(ReplaceWholeFile(file, bytes).Succeeded()) << c.what;
            EXPECT_EQ(InodeOf(file), before) << c.what;
            for (const char* other : c.others)
                EXPECT_EQ(ReadBytes(dir / other), bytes) << c.what << ": " << other;
        }
        EXPECT_EQ(fs::hard_link_count(file), c.others.size() + 1) << c.what;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with('.'))
                << c.what << ": " << entry.path() << " left behind";
        }
    }
}

// Permission bits do not stop root, so these run only for other users (see
// run_unprivileged.sh, which runs them as "nobody").
TEST(ReplaceWholeFile, FollowsThePermissionsOfFileAndFolder) {
    if (test::RunningAsRoot())
        GTEST_SKIP() << "permission bits do not apply to root";
    TemporaryDirectory dir;
    const fs::path file = dir / "t.txt";
    WriteBytes(file, "old");
    fs::permissions(file, fs::perms(0444));
    EXPECT_EQ(ReplaceWholeFile(file, "new").Message(), ErrorCode(EACCES));
    EXPECT_EQ(ReadBytes(file), "old");

    // Only the folder is closed: the same file is rewritten, longer and then shorter.
    fs::permissions(file, fs::perms(0644));
    fs::permissions(dir.Path(), fs::perms(0555));
    const ino_t before = InodeOf(file);
    for (const char* bytes : {"a longer text than before", "short", ""}) {
        ASSERT_TRUE(ReplaceWholeFile(file, bytes).Succeeded()) << bytes;
        EXPECT_EQ(ReadBytes(file), bytes);
        EXPECT_EQ(InodeOf(file), before);
    }
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));

    // A new file needs the folder.
    EXPECT_EQ(ReplaceWholeFile(dir / "new.txt", "x").Message(), ErrorCode(EACCES));
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
}

}  // namespace
}  // namespace morv
