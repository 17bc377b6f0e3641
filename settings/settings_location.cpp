/*
 * Decides which Morv.ini is read and which is written, by looking at the file system through stat
 * and access. ChooseSettingsFiles keeps the file beside the executable whenever CanBeWritten
 * allows it, and otherwise falls back to the path UserSettingsFile builds. Of the functions here,
 * only CreateFoldersAbove changes the disk.
 */
#include "settings/settings_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/morv_settings.h"

namespace morv {
namespace {

// An unset, empty or relative value gives an empty path, which callers take as absent.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path AccountHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no suggested size; 16384 bytes is used then. A buffer too small
    // makes getpwuid_r fail, and the home stays empty.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return {};
    }
    std::filesystem::path home(found->pw_dir);
    return home.is_absolute() ? home : std::filesystem::path();
}

bool Exists(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// What the writer (ReplaceWholeFile) needs: a writable file, or for a new file a folder that
// takes one.
bool CanBeWritten(const std::filesystem::path& file) {
    if (Exists(file))
        return ::access(file.c_str(), W_OK) == 0;
    // A file not there yet needs write and search permission on its folder, where the new entry is
    // made.
    return ::access(file.parent_path().c_str(), W_OK | X_OK) == 0;
}

}  // namespace

SettingsFiles ChooseSettingsFiles(const std::filesystem::path& besideFile,
                                  const std::filesystem::path& userFile) {
    if (userFile.empty() || CanBeWritten(besideFile))
        return {besideFile, besideFile};
    // Example: the user's file is missing and a read-only beside file exists, so settings are read
    // beside the executable and saved to the user's file.
    if (!Exists(userFile) && Exists(besideFile))
        return {besideFile, userFile};
    return {userFile, userFile};
}

SettingsFiles LocateSettingsFiles(const std::filesystem::path& executable) {
    return ChooseSettingsFiles(SettingsFilePath(executable), UserSettingsFile());
}

std::filesystem::path UserSettingsFile() {
    std::filesystem::path configHome = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (configHome.empty()) {
        std::filesystem::path home = AbsoluteFromEnvironment("HOME");
        if (home.empty())
            home = AccountHome();
        if (home.empty())
            return {};
        configHome = home / ".config";
    }
    return configHome / "morv" / "Morv.ini";
}

bool CreateFoldersAbove(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    if (folder.empty() || Exists(folder))
        return true;
    if (!CreateFoldersAbove(folder))
        return false;
    // EEXIST counts as success, for a folder made by someone else between the check and mkdir;
    // parents are made first by the recursion.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace morv
