#include "file_save/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>

namespace morv {
namespace {

// The temporary file's name: "." + the file's name + "." + a number below this + ".tmp".
constexpr std::uint_fast32_t kTemporaryNumbers = 1000000000;  // at most 9 digits
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kMostTemporaryDigits = 9;
constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

// Closes the descriptor on every path out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    bool Close() {
        if (fd_ < 0)
            return true;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A new, empty file beside `file`, created with mode 0666 less the umask; invalid (errno set)
// when the directory cannot take one.
FileDescriptor CreateTemporaryBeside(const std::filesystem::path& file,
                                     std::filesystem::path& created) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".";
        name += file.filename().string();
        name += '.';
        name += std::to_string(random() % kTemporaryNumbers);
        name += kTemporarySuffix;
        created = file;
        created.replace_filename(name);
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return FileDescriptor(fd);
    }
    return FileDescriptor(-1);
}

// Not atomic: the file's space is reserved before the first byte is written, so that what
// can fail (a full disk, a quota) fails while the old contents are still whole.
bool RewriteInPlace(const std::filesystem::path& file, std::string_view bytes) {
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.Valid())
        return false;
    if (!bytes.empty()) {
        const int reserved = ::posix_fallocate(fd.Get(), 0, static_cast<off_t>(bytes.size()));
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
            errno = reserved;
            return false;
        }
    }
    return WriteAll(fd.Get(), bytes) &&
           ::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.Get()) == 0 &&
           fd.Close();
}

void SyncDirectoryOf(const std::filesystem::path& file) {
    // Makes the rename itself durable; a file system that cannot do this loses nothing.
    FileDescriptor directory(
        ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Valid())
        ::fsync(directory.Get());
}

FileReplacing Fail(int error) {
    return Failure{std::error_code(error, std::generic_category())};
}

// In a sticky folder (as /tmp is) only the owner of a file, or of the folder, may rename
// another file over it; a user the file's mode lets write may still rewrite it.
bool StickyFolderRefusesRename(const std::filesystem::path& target, const struct stat& file) {
    const uid_t user = ::geteuid();
    if (user == 0 || file.st_uid == user)
        return false;
    const std::filesystem::path parent = target.parent_path();
    struct stat folder {};
    if (::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0)
        return false;
    return (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != user;
}

// A renamed copy would give only this one name the new contents: the file's other hard links
// would keep the old ones.
bool InPlaceOnly(const std::filesystem::path& target, const struct stat& file) {
    return file.st_nlink > 1 || StickyFolderRefusesRename(target, file);
}

FileReplacing InPlace(const std::filesystem::path& target, std::string_view bytes) {
    if (!RewriteInPlace(target, bytes))
        return Fail(errno);
    return {};
}

}  // namespace

bool MustRewriteInPlace(const std::filesystem::path& target) {
    struct stat file {};
    return ::stat(target.c_str(), &file) == 0 && S_ISREG(file.st_mode) && InPlaceOnly(target, file);
}

std::filesystem::path WriteTarget(const std::filesystem::path& file) {
    std::filesystem::path path = file;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error))
            return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return file;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return file;
}

bool IsTemporaryNameFor(std::string_view name, const std::filesystem::path& target) {
    std::string prefix(1, '.');
    prefix += target.filename().string();
    prefix += '.';
    if (name.size() <= prefix.size() + kTemporarySuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kTemporarySuffix))
        return false;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
    if (digits.size() > kMostTemporaryDigits)
        return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

FileReplacing ReplaceWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path target = WriteTarget(file);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return Fail(EISDIR);
    if (exists && !S_ISREG(old.st_mode))
        return Fail(EINVAL);
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return Fail(errno);
    if (exists && InPlaceOnly(target, old))
        return InPlace(target, bytes);

    std::filesystem::path temporary;
    FileDescriptor fd = CreateTemporaryBeside(target, temporary);
    if (!fd.Valid()) {
        const int refused = errno;
        // Only a folder closed to this user: a full disk or a missing folder is no reason to
        // give up the safe way.
        if (!exists || (refused != EACCES && refused != EPERM))
            return Fail(refused);
        return InPlace(target, bytes);
    }

    bool written = WriteAll(fd.Get(), bytes);
    if (written && exists) {
        written = ::fchmod(fd.Get(), old.st_mode & 07777) == 0;
        // Only root can give the file back to its owner; for anyone else it is theirs already.
        if (written && ::geteuid() == 0)
            (void)!::fchown(fd.Get(), old.st_uid, old.st_gid);
    }
    written = written && ::fsync(fd.Get()) == 0;
    const int writeError = errno;
    written = fd.Close() && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int failure = written ? errno : writeError;
        ::unlink(temporary.c_str());
        // The folder took the copy but will not let it replace the file (a rule of the folder
        // not told by its mode): the file itself may still be written.
        if (written && exists && (failure == EACCES || failure == EPERM))
            return InPlace(target, bytes);
        return Fail(failure);
    }
    SyncDirectoryOf(target);
    return {};
}

}  // namespace morv
