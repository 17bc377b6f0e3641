// A new copy of a zip package (.docx, .odt) with one entry's contents replaced. Every other
// entry is copied as stored: its compressed bytes, method, checksum, name, time and order stay
// the same; the replaced entry keeps its place and is deflated.
#pragma once

#include <QByteArray>

#include "documents/keep_going.h"
#include "documents/zip_archive.h"

namespace morv {

// The new package, or why not (`package` is no readable archive, has no entry `name`, or the
// new one could not be written), or stopped when `keepGoing` (asked as the new archive is
// written) said no.
NewZip ReplacePackageEntry(const QByteArray& package, const char* name, const QByteArray& contents,
                           const KeepGoing& keepGoing = {});

}  // namespace morv
