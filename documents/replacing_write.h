// Writes a file whole or not at all: the bytes go to a temporary file beside it, which is then
// renamed over it. The file keeps its permissions (and, where allowed, its owner); a symbolic
// link, or a chain of them, is written through to the file at its end (WriteTarget in
// file_save/replace_file.h), and every link stays a link.
//
// The temporary is ".<name>.morv-save-<random>.tmp", locked (flock) for as long as it is being
// written. A program killed between its creation and the rename leaves it behind; the next save
// of the same file removes such leftovers, and only those no live save holds locked, so a copy
// of a transcript does not linger beside it.
//
// `keepGoing` is asked once the temporary exists, after each piece of a few megabytes written
// and before the rename, with the bytes written so far; when it says no, the temporary is
// removed and the file is left as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <system_error>

#include "documents/keep_going.h"
#include "file_save/outcome.h"

namespace morv {

// A failure is the errno of the step that failed, as a generic error code.
using ReplacingWrite = Outcome<void, std::error_code>;

ReplacingWrite WriteReplacing(const QString& path, const QByteArray& bytes,
                              const KeepGoing& keepGoing = {});

// The leftovers of killed saves of `path`, removed; how many were.
int RemoveLeftoverSaves(const QString& path);

}  // namespace morv
