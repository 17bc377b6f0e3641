/*
 * Tests SettingsFolderLock, which is built from the settings file's path and reports Held and a
 * Removed count. It deletes a killed save's left-over temporaries only when nobody else holds a
 * lock on that folder. The tests also check that a save still works while the lock is alive. The
 * file also tests WriteTarget and IniFile writing through symbolic links that point at files not
 * yet made.
 */
#include "settings/leftover_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <set>
#include <string>

#include "settings/ini_file.h"
#include "settings/whole_file.h"
#include "tests/settings_test_files.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TemporaryDirectory;
using test::WriteBytes;

// Collects bare file names, so comparisons ignore order and the temporary path.
std::set<std::string> NamesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Files a killed save leaves, beside others that only look alike.
void PutLeftOversAndLookAlikes(const TemporaryDirectory& dir) {
    // A real settings file that must survive, beside ten regular files of which only the first two
    // are left-overs. The others differ from ".Morv.ini.<digits>.tmp" by a missing dot, a
    // non-digit, no digits, ten digits, another file name, an extra suffix, upper-case TMP or a
    // lower-case name.
    WriteBytes(dir / "Morv.ini", "[s]\nk=1\n");
    for (const char* name :
         {".Morv.ini.123456789.tmp", ".Morv.ini.7.tmp", "Morv.ini.123.tmp", ".Morv.ini.12a.tmp",
          ".Morv.ini..tmp", ".Morv.ini.1234567890.tmp", ".Other.ini.123.tmp",
          ".Morv.ini.123.tmp.bak", ".Morv.ini.123.TMP", ".morv.ini.123.tmp"}) {
        WriteBytes(dir / name, "x");
    }
    // A directory and a symbolic link with left-over names show that only regular files are
    // removed.
    fs::create_directory(dir / ".Morv.ini.55.tmp");
    fs::create_symlink("Morv.ini", dir / ".Morv.ini.66.tmp");
}

// Every name that must remain after any removal. That is all of them except
// ".Morv.ini.123456789.tmp" and ".Morv.ini.7.tmp".
const std::set<std::string> kLookAlikes = {
    "Morv.ini",
    "Morv.ini.123.tmp",
    ".Morv.ini.12a.tmp",
    ".Morv.ini..tmp",
    ".Morv.ini.1234567890.tmp",
    ".Other.ini.123.tmp",
    ".Morv.ini.123.tmp.bak",
    ".Morv.ini.123.TMP",
    ".morv.ini.123.tmp",
    ".Morv.ini.55.tmp",
    ".Morv.ini.66.tmp",
};

TEST(SettingsFolderLock, RemovesLeftOversOnlyWhenAlone) {
    struct Case {
        const char* what;
        bool otherMorvRuns;
        std::size_t removed;
    };
    // Alone, the lock removes the two left-overs. When another process holds a shared lock, it
    // removes none. After every lock is gone, a fresh lock removes what remains: 3 (the two plus
    // .42) or 1 (.42 only).
    for (const Case& c : {Case{"alone", false, 2}, Case{"another Morv runs", true, 0}}) {
        TemporaryDirectory dir;
        PutLeftOversAndLookAlikes(dir);
        // Another running Morv: the same shared lock, through a descriptor of its own.
        const int other = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(other, 0);
        if (c.otherMorvRuns) {
            // flock belongs to the open file description, so this separate open() conflicts with
            // the lock the object takes, even inside one test process.
            ASSERT_EQ(::flock(other, LOCK_SH), 0);
        }
        {
            SettingsFolderLock lock(dir / "Morv.ini");
            // The lock is held in both cases; another holder only stops the removal.
            EXPECT_TRUE(lock.Held()) << c.what;
            EXPECT_EQ(lock.Removed(), c.removed) << c.what;
            std::set<std::string> expected = kLookAlikes;
            if (c.otherMorvRuns)
                expected.insert({".Morv.ini.123456789.tmp", ".Morv.ini.7.tmp"});
            EXPECT_EQ(NamesIn(dir.Path()), expected) << c.what;
            // While it runs, the next one to start leaves everything alone.
            WriteBytes(dir / ".Morv.ini.42.tmp", "x");
            // A second lock made while the first lives counts the first as another running
            // instance and removes nothing.
            EXPECT_EQ(SettingsFolderLock(dir / "Morv.ini").Removed(), 0u) << c.what;
            EXPECT_TRUE(fs::exists(dir / ".Morv.ini.42.tmp")) << c.what;
            // Nor does the lock keep a save from working.
            EXPECT_TRUE(IniFile(dir / "Morv.ini").WriteString(u"s", u"k", u"2").Succeeded());
            // The save replaces the value in place while the folder lock is held.
            EXPECT_EQ(ReadBytes(dir / "Morv.ini"), "[s]\nk=2\n");
        }
        ::close(other);
        // Once every Morv has ended, the next start finds the folder free.
        EXPECT_EQ(SettingsFolderLock(dir / "Morv.ini").Removed(), c.otherMorvRuns ? 3u : 1u)
            << c.what;
    }
}

// The left-overs of a linked Morv.ini lie beside the file the link names.
TEST(SettingsFolderLock, LooksBesideTheLinkedFile) {
    TemporaryDirectory dir;
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "program");
    // The link target is relative, so it resolves against the link's own folder.
    fs::create_symlink("../real/settings.ini", dir / "program" / "Morv.ini");
    WriteBytes(dir / "real" / ".settings.ini.31.tmp", "x");
    WriteBytes(dir / "program" / ".Morv.ini.31.tmp", "x");
    // Left-overs are matched by the target's name in the target's folder. So .settings.ini.31.tmp
    // in real goes, and the link-named one in program stays.
    EXPECT_EQ(SettingsFolderLock(dir / "program" / "Morv.ini").Removed(), 1u);
    EXPECT_FALSE(fs::exists(dir / "real" / ".settings.ini.31.tmp"));
    EXPECT_TRUE(fs::exists(dir / "program" / ".Morv.ini.31.tmp"));
}

TEST(SettingsFolderLock, NoFolderNoLock) {
    TemporaryDirectory dir;
    // A missing folder gives a lock that is not held and removes nothing; building it must not
    // throw.
    const SettingsFolderLock lock(dir / "missing" / "Morv.ini");
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(lock.Removed(), 0u);
}

// A dangling link is written through: the file it names comes into being, the link stays.
TEST(IniFileWrite, WritesThroughADanglingLink) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it names
        std::string target;
    };
    // Covers a relative link, a chain of two links, and an absolute link. A leading "@" marks a
    // target given relative to the temporary directory.
    const Case cases[] = {
        {"relative", {{"Morv.ini", "real/settings.ini"}}, "real/settings.ini"},
        {"chain", {{"Morv.ini", "second"}, {"second", "real/settings.ini"}}, "real/settings.ini"},
        {"absolute", {{"Morv.ini", "@/real/settings.ini"}}, "real/settings.ini"},
    };
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        fs::create_directory(dir / "real");
        for (const auto& [link, names] : c.links) {
            // "@" is swapped for the temporary directory's path, so the absolute case works
            // wherever that directory lands.
            const fs::path target = names.starts_with("@")
                                        ? fs::path(dir.Path().string() + names.substr(1))
                                        : fs::path(names);
            fs::create_symlink(target, dir / link);
        }
        // WriteTarget follows every link to the final path even though that file does not yet
        // exist.
        EXPECT_EQ(WriteTarget(dir / "Morv.ini"), dir / c.target) << c.what;
        EXPECT_TRUE(IniFile(dir / "Morv.ini").WriteString(u"s", u"k", u"v").Succeeded());
        // The link itself is not replaced by a regular file.
        EXPECT_TRUE(fs::is_symlink(dir / "Morv.ini")) << c.what;
        EXPECT_EQ(ReadBytes(dir / c.target), "[s]\nk=v\n") << c.what;
        // Only settings.ini stands in real, so the write leaves no temporary file beside it.
        EXPECT_EQ(NamesIn(dir / "real"), std::set<std::string>{"settings.ini"}) << c.what;
    }
}

}  // namespace
}  // namespace morv
