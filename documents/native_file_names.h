// File names that the system gave as bytes which are not valid UTF-8, such as a command line's
// arguments on a disk written under another encoding. Qt turns each invalid byte into U+FFFD,
// after which the name no longer opens the file; the bytes kept here still do.
//
// Names are remembered once, at start, before any file is read: reading looks them up from
// several threads without a lock.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace morv {

// Remembers each argument after the program's name whose bytes do not survive the trip to a
// QString and back; others are left alone.
void RememberNativeFileNames(int argc, const char* const* argv);

// The bytes of `path` (as the arguments gave it, or made absolute) when it was remembered.
std::optional<QByteArray> NativeFileName(const QString& path);

// Opens `file` (not yet open) on the file at `path` for reading: by the bytes of its name where
// they were remembered, by `path` itself otherwise. On failure `*why` (when given) says why, in
// the system's words.
bool OpenForReading(QFile& file, const QString& path, QString* why = nullptr);

}  // namespace morv
