#include "settings/leftover_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "settings/whole_file.h"

namespace morv {
namespace {

bool Flock(int fd, int operation) {
    for (;;) {
        if (::flock(fd, operation) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Only regular files of exactly the temporary files' pattern; a link or a folder of that name
// is none of ours.
std::size_t RemoveLeftOvers(const std::filesystem::path& target) {
    std::size_t removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(target.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        std::error_code ignored;
        if (IsTemporaryNameFor(entry.path().filename().string(), target) &&
            entry.is_regular_file(ignored) && !entry.is_symlink(ignored) &&
            std::filesystem::remove(entry.path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace

SettingsFolderLock::SettingsFolderLock(const std::filesystem::path& settingsFile) {
    std::error_code error;
    std::filesystem::path target = WriteTarget(std::filesystem::absolute(settingsFile, error));
    if (error)
        return;
    fd_ = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    if (Flock(fd_, LOCK_EX | LOCK_NB)) {
        removed_ = RemoveLeftOvers(target);
        if (Flock(fd_, LOCK_SH | LOCK_NB))
            return;
    } else if (Flock(fd_, LOCK_SH | LOCK_NB)) {
        return;  // another Morv runs from here: its save may be under way
    }
    ::close(fd_);
    fd_ = -1;
}

SettingsFolderLock::~SettingsFolderLock() {
    if (fd_ >= 0)
        ::close(fd_);  // also lets the lock go
}

}  // namespace morv
