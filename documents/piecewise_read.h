// A whole file read in pieces, so that a long read can be watched and stopped between them.
#pragma once

#include <QByteArray>
#include <QFile>

#include "documents/keep_going.h"
#include "file_save/outcome.h"

namespace morv {

// Why the file was not read whole; its reader words it for the user.
enum class PieceFault {
    kFailed,  // the file's errorString() says why
    kTooBig,  // more than the limit
};
using PiecesRead = Outcome<QByteArray, PieceFault>;

// Reads the rest of the open `file`, asking `keepGoing` after each piece of a few megabytes
// with the bytes read so far of `expectedSize` (the size the file had when it was opened; a
// file that grows meanwhile is read on, up to `limit` bytes).
PiecesRead ReadInPieces(QFile& file, qint64 expectedSize, qint64 limit, const KeepGoing& keepGoing);

}  // namespace morv
