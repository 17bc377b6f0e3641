#include "documents/native_file_names.h"

#include <QDir>
#include <QFile>
#include <QHash>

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
        if (QFile::encodeName(name) == bytes)
            continue;
        Remembered().insert(name, bytes);
        if (!bytes.startsWith('/')) {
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

}  // namespace morv
