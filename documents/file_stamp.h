// What a file held when Morv last read or wrote it, so that a save can tell whether another
// program has changed it since: its size, its modification time and a hash of its bytes.
//
// Same size and same modification time (to the millisecond, as far as the file system keeps it)
// count as unchanged without reading the file again, as editors do. When either differs the
// hash decides, so that a file only touched, or written again with the same bytes, is no
// change. A file that is gone is no change either: there is nothing to overwrite.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace morv {

struct FileStamp {
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// nullopt when `path` is no regular file that can be read. Reads the whole file.
std::optional<FileStamp> StampFile(const QString& path);

// The stamp of a file's `bytes`, just read whole, which was last modified at `modified` when
// it was opened: the same as StampFile would give, without reading the file again.
FileStamp StampOfRead(const QByteArray& bytes, const QDateTime& modified);

// Whether the file at `path` now holds something other than what `stamp` saw.
bool ChangedSince(const FileStamp& stamp, const QString& path);

}  // namespace morv
