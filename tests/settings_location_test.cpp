/*
 * Checks where the settings file is read from and written to: UserSettingsFile from
 * XDG_CONFIG_HOME and HOME, ChooseSettingsFiles between the file beside the program and the user's
 * file by what can be written, LocateSettingsFiles end to end through a save and a reload, and
 * CreateFoldersAbove. Every test works on real files in a fresh TemporaryDirectory, and
 * ScopedVariable sets environment variables for one case and restores them afterwards. Tests that
 * rely on permission bits are skipped when running as root.
 */
#include "settings/settings_location.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "settings/morv_settings.h"
#include "settings_test_files.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using test::TemporaryDirectory;
using test::WriteBytes;

// Sets an environment variable for one scope, and puts the old value back.
class ScopedVariable {
public:
    // The old value is recorded before anything changes; a null value unsets the variable, so a
    // case can test an unset variable as well as an empty one.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back the recorded value, or unsets the variable if it had none, so later cases and
    // tests see the environment as it was.
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Copying is deleted so that only one object restores a given variable.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Holds the caller's pointer, not a copy; the tests pass string literals, which outlive the
    // object.
    const char* name_;
    std::optional<std::string> old_;
};

// An empty or relative XDG_CONFIG_HOME is ignored in favour of HOME/.config, and without a usable
// HOME the account's home folder is used; e.g. {"relative/cfg", "/home/u"} gives
// /home/u/.config/morv/Morv.ini.
TEST(UserSettingsFile, FollowsTheXdgRules) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        fs::path expected;  // empty: the account's home folder
    };
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/morv/Morv.ini"},
        {"", "/home/u", "/home/u/.config/morv/Morv.ini"},
        {nullptr, "/home/u", "/home/u/.config/morv/Morv.ini"},
        {"relative/cfg", "/home/u", "/home/u/.config/morv/Morv.ini"},
        {nullptr, nullptr, {}},
        {nullptr, "relative", {}},
    };
    // The fallback is taken from the effective user's password entry, so the test holds under any
    // account.
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    const fs::path accountFile = fs::path(account->pw_dir) / ".config/morv/Morv.ini";
    for (const Case& c : cases) {
        // Both variables live inside the loop body, so each case's values are undone before the
        // next case starts.
        ScopedVariable xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(UserSettingsFile(), c.expected.empty() ? accountFile : c.expected)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " "
            << (c.home ? c.home : "(unset)");
    }
}

// Permission bits do not stop root, so the read-only cases run only for other users (test.sh
// runs them as "nobody").
TEST(ChooseSettingsFiles, BesideTheProgramWheneverItCanBeWrittenThere) {
    if (test::RunningAsRoot())
        GTEST_SKIP() << "permission bits do not apply to root";
    enum class File { kNone, kWritable, kReadOnly };
    struct Case {
        const char* name;
        bool folderWritable;
        File beside;
        bool userFileExists;
        bool readBeside;
        bool writeBeside;
    };
    // For example, "shipped read-only file, first start" reads beside the program because no user
    // file exists yet, but writes to the user's file because the file beside cannot be written.
    const Case cases[] = {
        {"portable, first start", true, File::kNone, false, true, true},
        {"portable", true, File::kWritable, true, true, true},
        {"read-only folder, writable file", false, File::kWritable, true, true, true},
        {"read-only folder, no file", false, File::kNone, false, false, false},
        {"read-only folder, user's file", false, File::kNone, true, false, false},
        {"shipped read-only file, first start", false, File::kReadOnly, false, true, false},
        {"shipped read-only file, user's file", false, File::kReadOnly, true, false, false},
        {"read-only file, writable folder", true, File::kReadOnly, false, true, false},
    };
    for (const Case& c : cases) {
        TemporaryDirectory dir;
        const fs::path program = dir / "program";
        const fs::path beside = program / "Morv.ini";
        const fs::path user = dir / "config" / "morv" / "Morv.ini";
        fs::create_directories(program);
        if (c.beside != File::kNone)
            WriteBytes(beside, "[Symb]\nValue=1\n");
        if (c.beside == File::kReadOnly)
            fs::permissions(beside, fs::perms(0444));
        if (c.userFileExists) {
            fs::create_directories(user.parent_path());
            WriteBytes(user, "[Symb]\nValue=2\n");
        }
        // The folder is made read-only only after the files inside it have been written.
        if (!c.folderWritable)
            fs::permissions(program, fs::perms(0555));

        const SettingsFiles files = ChooseSettingsFiles(beside, user);
        EXPECT_EQ(files.read, c.readBeside ? beside : user) << c.name;
        EXPECT_EQ(files.write, c.writeBeside ? beside : user) << c.name;
        // Restores write permission, because TemporaryDirectory's destructor adds owner
        // permissions only to its top folder and could not remove files from a read-only
        // subfolder.
        fs::permissions(program, fs::perms(0755));
    }
}

// An empty user path (no home folder) keeps both reading and writing beside the program.
TEST(ChooseSettingsFiles, WithoutAHomeFolderStaysBesideTheProgram) {
    TemporaryDirectory dir;
    const SettingsFiles files = ChooseSettingsFiles(dir / "Morv.ini", {});
    EXPECT_EQ(files.read, dir / "Morv.ini");
    EXPECT_EQ(files.write, dir / "Morv.ini");
}

// A program in a read-only folder (a system-wide install) keeps each user's settings in
// their own folder, created on the first save.
TEST(LocateSettingsFiles, ReadOnlyInstallSavesIntoTheUsersFolder) {
    if (test::RunningAsRoot())
        GTEST_SKIP() << "permission bits do not apply to root";
    TemporaryDirectory dir;
    fs::create_directories(dir / "bin");
    WriteBytes(dir / "bin" / "Morv", "");
    fs::permissions(dir / "bin", fs::perms(0555));
    const fs::path configHome = dir / "config";
    ScopedVariable xdg("XDG_CONFIG_HOME", configHome.c_str());

    const SettingsFiles files = LocateSettingsFiles(dir / "bin" / "Morv");
    ASSERT_EQ(files.write, configHome / "morv" / "Morv.ini");
    EXPECT_EQ(files.read, files.write);

    MorvSettings changed;
    changed.ExcerptLength = 42;
    changed.Separator = u":";
    // The user's config folders do not exist yet, so they must be made before SaveSettings can
    // write.
    ASSERT_TRUE(CreateFoldersAbove(files.write));
    EXPECT_TRUE(SaveSettings(files.write, changed).Succeeded());
    EXPECT_EQ(LoadSettings(LocateSettingsFiles(dir / "bin" / "Morv").read), changed);
    EXPECT_FALSE(fs::exists(dir / "bin" / "Morv.ini"));
    // Each folder created for the settings must be private to its owner (mode 0700).
    for (const fs::path& folder : {configHome, configHome / "morv"}) {
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    }
    fs::permissions(dir / "bin", fs::perms(0755));
}

TEST(CreateFoldersAbove, FailsWhereNoFolderCanBeMade) {
    TemporaryDirectory dir;
    WriteBytes(dir / "file", "");
    // A path that runs through a regular file cannot be created; a second call on folders that
    // already exist still succeeds.
    EXPECT_FALSE(CreateFoldersAbove(dir / "file" / "morv" / "Morv.ini"));
    EXPECT_TRUE(CreateFoldersAbove(dir / "a" / "b" / "Morv.ini"));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    EXPECT_TRUE(CreateFoldersAbove(dir / "a" / "b" / "Morv.ini"));
}

}  // namespace
}  // namespace morv
