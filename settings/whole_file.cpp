#include "settings/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace morv {
namespace {

std::error_code ErrorCode(int error) {
    return {error, std::generic_category()};
}

}  // namespace

bool IsMissingFile(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

FileReader::FileReader(const std::filesystem::path& file) {
    // O_NONBLOCK: a FIFO in its place must not hang the start; it is refused below.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = ErrorCode(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error_ = ErrorCode(errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        error_ = ErrorCode(EINVAL);
        return;
    }
    size_ = static_cast<std::size_t>(info.st_size);
}

FileReader::~FileReader() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::ptrdiff_t FileReader::Read(char* data, std::size_t size) {
    if (!IsOpen())
        return -1;
    for (;;) {
        const ssize_t got = ::read(fd_, data, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool FileReader::Rewind() {
    return IsOpen() && ::lseek(fd_, 0, SEEK_SET) == 0;
}

FileReading ReadWholeFile(const std::filesystem::path& file) {
    FileReader reader(file);
    if (!reader.IsOpen())
        return Failure{reader.Error()};
    // One byte more than the size: a file that grows meanwhile is seen without reallocating
    // a big buffer just to learn that it ended.
    std::string bytes(reader.SizeWhenOpened() + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(2 * size);
        const std::ptrdiff_t got = reader.Read(bytes.data() + size, bytes.size() - size);
        if (got < 0)
            return Failure{ErrorCode(errno)};
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace morv
