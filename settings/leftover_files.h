// Temporary files that killed saves of Morv.ini left behind.
//
// A save writes ".Morv.ini.<number>.tmp" beside the file and renames it over the file (see
// whole_file.h); a program killed meanwhile (SIGKILL at log-off, a crash) leaves that file
// there, and nothing else would ever remove it. So every running Morv holds a shared lock
// (flock) on the folder its settings file is written in, for as long as it runs; one that
// starts while no other holds it removes the left-overs first. A Morv that is saving at that
// moment holds the lock, so its temporary file is never taken from under it.
//
// The lock is on the folder itself: it needs no file of its own, and every Morv whose
// settings end up in that folder (a symbolic link included) takes the same one.
#pragma once

#include <cstddef>
#include <filesystem>

namespace morv {

class SettingsFolderLock {
public:
    // Locks the folder of WriteTarget(settingsFile), first removing the left-overs there when
    // no other process holds the lock. Never fails: without a lock (no such folder, a lock
    // that cannot be had) it removes nothing and the program runs as before.
    explicit SettingsFolderLock(const std::filesystem::path& settingsFile);
    ~SettingsFolderLock();
    SettingsFolderLock(const SettingsFolderLock&) = delete;
    SettingsFolderLock& operator=(const SettingsFolderLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    // How many left-overs this start removed.
    std::size_t Removed() const { return removed_; }

private:
    int fd_ = -1;
    std::size_t removed_ = 0;
};

}  // namespace morv
