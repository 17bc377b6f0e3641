// Reading a file; replacing a whole file without ever leaving it half written is the shared
// save policy of file_save/replace_file.h, which this header brings along for Morv.ini.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "file_save/replace_file.h"

namespace morv {

enum class FileReadStatus {
    kRead,
    kMissing,     // no such file (or no such directory)
    kUnreadable,  // it exists but cannot be read as a regular file
};

struct FileContents {
    FileReadStatus status = FileReadStatus::kMissing;
    std::string bytes;
};

FileContents ReadWholeFile(const std::filesystem::path& file);

// A regular file read piece by piece from its start.
class FileReader {
public:
    explicit FileReader(const std::filesystem::path& file);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // kRead when the file is open for reading.
    FileReadStatus Status() const { return status_; }
    // The size the file had when it was opened.
    std::size_t SizeWhenOpened() const { return size_; }

    // Reads up to `size` bytes; the count read, 0 at the end, -1 on an error.
    std::ptrdiff_t Read(char* data, std::size_t size);
    bool Rewind();

private:
    int fd_ = -1;
    FileReadStatus status_ = FileReadStatus::kMissing;
    std::size_t size_ = 0;
};

}  // namespace morv
