#include "documents/piecewise_read.h"

#include <algorithm>

namespace morv {
namespace {

// Small enough to stop within a few milliseconds, large enough to cost nothing per piece.
constexpr qint64 kPiece = qint64{4} << 20;

}  // namespace

PiecesRead ReadInPieces(QFile& file, qint64 expectedSize, qint64 limit,
                        const KeepGoing& keepGoing) {
    QByteArray bytes;
    bytes.reserve(qsizetype(std::clamp<qint64>(expectedSize, 0, limit) + 1));
    for (;;) {
        const qsizetype before = bytes.size();
        // One byte past the limit tells a file that is too big from one that just fits.
        const qint64 wanted = std::min(kPiece, limit + 1 - before);
        bytes.resize(before + qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + before, wanted);
        bytes.resize(before + qsizetype(std::max<qint64>(got, 0)));
        if (got < 0)
            return Failure{PieceFault::kFailed};
        if (bytes.size() > limit)
            return Failure{PieceFault::kTooBig};
        if (got == 0)
            return bytes;
        if (!GoOn(keepGoing, bytes.size(), std::max<qint64>(expectedSize, bytes.size())))
            return Stopped{};
    }
}

}  // namespace morv
