/*
 * Keeps the exact bytes of command-line arguments whose bytes change on a round trip through
 * QString, keyed by the decoded name, and opens files by those bytes with the system's open call.
 * RememberNativeFileNames fills the map once; NativeFileName and OpenForReading only read it
 * afterwards.
 */
#include "documents/native_file_names.h"

#include <fcntl.h>

#include <QDir>
#include <QHash>
#include <cerrno>
#include <cstring>

namespace morv {
namespace {

QHash<QString, QByteArray>& Remembered() {
    static QHash<QString, QByteArray> names;
    return names;
}

}  // namespace

void RememberNativeFileNames(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString name = QFile::decodeName(bytes);
        // A name that encodes back to the same bytes opens by its QString, so it is not stored and
        // lookups for it fall through to QFile.
        if (QFile::encodeName(name) == bytes)
            continue;
        Remembered().insert(name, bytes);
        if (!bytes.startsWith('/')) {
            // A relative argument is also stored under its absolute form, built from the current
            // directory at this moment; a later change of directory does not update that key.
            Remembered().insert(QDir::current().absoluteFilePath(name),
                                QFile::encodeName(QDir::currentPath()) + '/' + bytes);
        }
    }
}

std::optional<QByteArray> NativeFileName(const QString& path) {
    const auto found = Remembered().constFind(path);
    if (found == Remembered().constEnd())
        return std::nullopt;
    return *found;
}

bool OpenForReading(QFile& file, const QString& path, QString* why) {
    const std::optional<QByteArray> native = NativeFileName(path);
    if (!native) {
        file.setFileName(path);
        if (file.open(QIODevice::ReadOnly))
            return true;
        if (why != nullptr)
            *why = file.errorString();
        return false;
    }
    const int descriptor = ::open(native->constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0 && file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    if (why != nullptr)
        *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

}  // namespace morv
