#include "settings/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace morv {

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

}  // namespace morv
