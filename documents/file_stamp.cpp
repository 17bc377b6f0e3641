/*
 * Stamps a file either by reading it from disk or from bytes already read, and compares a stamp
 * with the file as it is now. The SHA-256 hash of the contents is computed only when size and
 * modification time alone cannot settle the comparison.
 */
#include "documents/file_stamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace morv {
namespace {

std::optional<QByteArray> HashOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the device to its end; a read error gives no stamp rather than the hash of
    // part of the file.
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

}  // namespace

std::optional<FileStamp> StampFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    std::optional<QByteArray> hash = HashOf(path);
    if (!hash)
        return std::nullopt;
    // The size and time come from the QFileInfo taken before hashing, so a write during the read
    // can leave them out of step with the hash.
    return FileStamp{info.size(), info.lastModified(), std::move(*hash)};
}

FileStamp StampOfRead(const QByteArray& bytes, const QDateTime& modified) {
    return FileStamp{bytes.size(), modified,
                     QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
}

bool ChangedSince(const FileStamp& stamp, const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // A directory at the path, or any size difference, is a change without hashing: a 1200-byte
    // stamp against a 1201-byte file gives true.
    if (!info.isFile() || info.size() != stamp.size)
        return true;
    if (info.lastModified() == stamp.modified)
        return false;
    const std::optional<QByteArray> hash = HashOf(path);
    return !hash || *hash != stamp.hash;  // one that cannot be read is not what was read
}

}  // namespace morv
