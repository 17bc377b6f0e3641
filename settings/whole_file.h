// Reading a file; replacing a whole file without ever leaving it half written is the shared
// save policy of file_save/replace_file.h, which this header brings along for Morv.ini.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "file_save/outcome.h"
#include "file_save/replace_file.h"

namespace morv {

// The file's bytes, or the errno that kept them from being read, as a generic error code
// (EINVAL for something other than a regular file).
using FileReading = Outcome<std::string, std::error_code>;
FileReading ReadWholeFile(const std::filesystem::path& file);

// Whether a read failed for want of the file: no such file, or no such folder above it.
bool IsMissingFile(const std::error_code& error);

// A regular file read piece by piece from its start.
class FileReader {
public:
    explicit FileReader(const std::filesystem::path& file);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Whether the file is open for reading; when not, Error() says why.
    bool IsOpen() const { return fd_ >= 0 && !error_; }
    std::error_code Error() const { return error_; }
    // The size the file had when it was opened.
    std::size_t SizeWhenOpened() const { return size_; }

    // Reads up to `size` bytes; the count read, 0 at the end, -1 on an error.
    std::ptrdiff_t Read(char* data, std::size_t size);
    bool Rewind();

private:
    int fd_ = -1;
    std::error_code error_;
    std::size_t size_ = 0;
};

}  // namespace morv
