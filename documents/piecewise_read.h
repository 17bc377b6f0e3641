// A whole file read in pieces, so that a long read can be watched and stopped between them.
#pragma once

#include <QByteArray>
#include <QFile>

#include "documents/keep_going.h"

namespace morv {

enum class PiecewiseRead {
    kRead,
    kFailed,   // the file's errorString() says why
    kTooBig,   // more than `limit` bytes
    kStopped,  // keepGoing said no
};

// Reads the rest of the open `file` into `bytes`, asking `keepGoing` after each piece of a
// few megabytes with the bytes read so far of `expectedSize` (the size the file had when it
// was opened; a file that grows meanwhile is read on, up to `limit`). On anything but kRead
// `bytes` is emptied.
PiecewiseRead ReadInPieces(QFile& file, qint64 expectedSize, qint64 limit,
                           const KeepGoing& keepGoing, QByteArray& bytes);

}  // namespace morv
