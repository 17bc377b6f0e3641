// A unified diff of a file's bytes before and after a change, as `diff -u` writes one and
// `patch -p0` and `git apply -p0` take it. Lines end at LF (a CR before it is part of the
// line), so a file with CR LF line ends gives hunks that patch applies as they are; a last line
// without a line end is marked "\ No newline at end of file". Qt Core only.
#pragma once

#include <QByteArray>

namespace morv::cli {

inline constexpr int kDiffContext = 3;  // unchanged lines around each change, as diff -u

// The diff from `before` to `after` of the file named `name` (its bytes, as the system names
// it); empty when they are equal. A name holding blanks, quotes, backslashes or control
// characters is written in double quotes with C escapes, as GNU diff and git do.
QByteArray UnifiedDiff(const QByteArray& name, const QByteArray& before, const QByteArray& after);

}  // namespace morv::cli
