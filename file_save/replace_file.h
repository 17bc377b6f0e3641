// The one way Morv writes a file it replaces whole: Morv.ini and the transcripts alike.
//
// Normally a temporary file is written in the same folder, flushed to disk, given the old
// file's mode and renamed over it, so that a failure at any moment leaves either the old file
// or the new one. A file the user may write in a folder they may not (a shared folder, a
// read-only parent, someone else's file in a sticky folder such as /tmp) cannot be replaced that
// way, and a file with other hard links must not be (its other names would keep the old
// text); it is then rewritten in place, its space reserved first so that a full disk is found
// before a byte of it changes.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

#include "file_save/outcome.h"

namespace morv {

// Makes `bytes` the contents of `file` (following a symbolic link to its target):
//   - normally by writing a temporary file in the same directory, flushing it to disk, giving
//     it the old file's mode (a new file gets 0666 less the umask) and renaming it over `file`;
//   - by rewriting an existing writable file in place when the directory refuses the
//     temporary file or its rename for lack of permission, or when MustRewriteInPlace.
// Fails, with `file` untouched, when `file` is not a regular file or exists and is not
// writable for this user, when neither way works, or on any write error before the rename; the
// failure is the errno value that stopped it, as a generic error code (EISDIR or EINVAL for a
// folder or another kind of file, EACCES for a file not writable, ENOSPC for a full disk), for
// the caller to word. Never stopped: it asks no one whether to go on.
using FileReplacing = Outcome<void, std::error_code>;
FileReplacing ReplaceWholeFile(const std::filesystem::path& file, std::string_view bytes);

// Whether `target` (a WriteTarget) is a file that ReplaceWholeFile rewrites in place without
// trying a renamed copy: one with other hard links, or one of another user in a sticky folder
// that is not this user's either (where the rename would be refused).
bool MustRewriteInPlace(const std::filesystem::path& target);

// Where ReplaceWholeFile writes `file`: through every symbolic link to the file it names, also
// when that file does not exist yet (a dangling link is written through, not replaced). A loop
// of links, or one that cannot be read, gives `file` itself.
std::filesystem::path WriteTarget(const std::filesystem::path& file);

// True when `name` is that of a temporary file ReplaceWholeFile makes beside `target` (a
// WriteTarget): "." + the target's name + "." + 1 to 9 decimal digits + ".tmp".
bool IsTemporaryNameFor(std::string_view name, const std::filesystem::path& target);

}  // namespace morv
