// Reading a file, and replacing a whole file without ever leaving it half written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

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

// Makes `bytes` the contents of `file` (following a symbolic link to its target):
//   - normally by writing a temporary file in the same directory, flushing it to disk, giving
//     it the old file's mode (a new file gets 0666 less the umask) and renaming it over `file`;
//   - when the directory cannot take the temporary file, by rewriting an existing writable
//     file in place.
// False, with `file` untouched, when `file` is not a regular file or exists and is not
// writable for this user, when neither way works, or on any write error.
bool ReplaceWholeFile(const std::filesystem::path& file, std::string_view bytes);

// Where ReplaceWholeFile writes `file`: through every symbolic link to the file it names, also
// when that file does not exist yet (a dangling link is written through, not replaced). A loop
// of links, or one that cannot be read, gives `file` itself.
std::filesystem::path WriteTarget(const std::filesystem::path& file);

// True when `name` is that of a temporary file ReplaceWholeFile makes beside `target` (a
// WriteTarget): "." + the target's name + "." + 1 to 9 decimal digits + ".tmp".
bool IsTemporaryNameFor(std::string_view name, const std::filesystem::path& target);

}  // namespace morv
