#include "settings/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>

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

// A new, empty file beside `file`, created with mode 0666 less the umask; invalid when the
// directory cannot take one.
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

bool RewriteInPlace(const std::filesystem::path& file, std::string_view bytes) {
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.Valid())
        return false;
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

}  // namespace

FileReader::FileReader(const std::filesystem::path& file) {
    // O_NONBLOCK: a FIFO in its place must not hang the start; it is refused below.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        status_ = (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::kMissing
                                                        : FileReadStatus::kUnreadable;
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        status_ = FileReadStatus::kUnreadable;
        return;
    }
    status_ = FileReadStatus::kRead;
    size_ = static_cast<std::size_t>(info.st_size);
}

FileReader::~FileReader() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::ptrdiff_t FileReader::Read(char* data, std::size_t size) {
    if (status_ != FileReadStatus::kRead)
        return -1;
    for (;;) {
        const ssize_t got = ::read(fd_, data, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool FileReader::Rewind() {
    return status_ == FileReadStatus::kRead && ::lseek(fd_, 0, SEEK_SET) == 0;
}

FileContents ReadWholeFile(const std::filesystem::path& file) {
    FileContents contents;
    FileReader reader(file);
    contents.status = reader.Status();
    if (contents.status != FileReadStatus::kRead)
        return contents;
    // One byte more than the size: a file that grows meanwhile is seen without reallocating
    // a big buffer just to learn that it ended.
    contents.bytes.resize(reader.SizeWhenOpened() + 1);
    std::size_t size = 0;
    for (;;) {
        if (size == contents.bytes.size())
            contents.bytes.resize(2 * size);
        const std::ptrdiff_t got =
            reader.Read(contents.bytes.data() + size, contents.bytes.size() - size);
        if (got < 0) {
            contents.bytes.clear();
            contents.status = FileReadStatus::kUnreadable;
            return contents;
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    contents.bytes.resize(size);
    return contents;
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

bool ReplaceWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path target = WriteTarget(file);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0))
        return false;

    std::filesystem::path temporary;
    FileDescriptor fd = CreateTemporaryBeside(target, temporary);
    if (!fd.Valid())
        return exists && RewriteInPlace(target, bytes);

    bool written = WriteAll(fd.Get(), bytes);
    if (written && exists) {
        written = ::fchmod(fd.Get(), old.st_mode & 07777) == 0;
        // Only root can give the file back to its owner; for anyone else it is theirs already.
        if (written && ::geteuid() == 0)
            (void)!::fchown(fd.Get(), old.st_uid, old.st_gid);
    }
    written = written && ::fsync(fd.Get()) == 0;
    written = fd.Close() && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

}  // namespace morv
