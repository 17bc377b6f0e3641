/*
 * Cuts an incoming byte stream into protocol frames: a header ending in a blank line that names a
 * Content-Length, then that many body bytes. Feed appends bytes, Cut moves each complete frame
 * into a queue, and Next hands the frames out in order. A malformed or endless header, or a body
 * over the size limit, becomes a frame with an error text and no body. An oversized body is passed
 * over through skipping_, even across later Feed calls.
 */
#include "cli/lsp/framing.h"

#include <QList>
#include <algorithm>

namespace morv::cli::lsp {
namespace {

// The body's length from a header, or -1 when it names none or a malformed one.
qsizetype ContentLength(QByteArrayView header) {
    qsizetype length = -1;
    // Lines are split on LF and trimmed, which removes the CR before it. When the length is named
    // twice, the last one is taken.
    for (QByteArrayView line : header.toByteArray().split('\n')) {
        line = line.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        if (line.first(colon).trimmed().compare("content-length", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // A sign is refused even when the number reads, so only plain digits count.
        if (!ok || number < 0 || value.startsWith('+') || value.startsWith('-'))
            return -1;
        length = qsizetype(number);
    }
    return length;
}

}  // namespace

void MessageReader::Feed(QByteArrayView bytes) {
    // The rest of an oversized body is dropped first, before anything is buffered.
    if (skipping_ > 0) {
        const qsizetype dropped = std::min(skipping_, bytes.size());
        skipping_ -= dropped;
        bytes = bytes.sliced(dropped);
    }
    if (bytes.isEmpty())
        return;
    // When everything buffered has been taken, the buffer is emptied rather than grown.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.append(bytes);
    Cut();
}

void MessageReader::Cut() {
    while (skipping_ == 0) {
        const qsizetype available = buffer_.size() - start_;
        // A negative bodyLength_ means a header is still awaited; otherwise the body of that
        // length is.
        if (bodyLength_ < 0) {
            const qsizetype end = buffer_.indexOf("\r\n\r\n", start_);
            if (end < 0) {
                // With no header end in sight and more than kMaxHeaderBytes waiting, all that is
                // buffered is dropped after an error frame.
                if (available > kMaxHeaderBytes) {
                    frames_.push_back({{}, QStringLiteral("заголовок сообщения без конца")});
                    start_ = buffer_.size();
                }
                break;
            }
            const QByteArrayView header(buffer_.constData() + start_, end - start_);
            start_ = end + 4;
            const qsizetype length = ContentLength(header);
            if (length < 0) {
                frames_.push_back({{}, QStringLiteral("в заголовке нет верной Content-Length")});
                // Reading goes on at the byte after the blank line, as the next header.
                continue;
            }
            if (length > kMaxMessageBytes) {
                frames_.push_back({{},
                                   QStringLiteral("сообщение длиннее %1 МБ не читается")
                                       .arg(kMaxMessageBytes >> 20)});
                // Whatever part of the body is already buffered is passed over, and skipping_
                // keeps the rest, so that Feed drops it as it arrives. With 10 of its bytes
                // buffered, skipping_ is the length less 10.
                const qsizetype here = std::min(length, buffer_.size() - start_);
                start_ += here;
                skipping_ = length - here;
                continue;
            }
            bodyLength_ = length;
            continue;
        }
        // A body is cut only once all of it is in the buffer.
        if (available < bodyLength_)
            break;
        frames_.push_back({buffer_.mid(start_, bodyLength_), {}});
        start_ += bodyLength_;
        bodyLength_ = -1;
    }
    // What is taken goes once it is most of the buffer, so that the rest moves rarely.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
}

// Frames come out in the order they were cut.
bool MessageReader::Next(Frame& frame) {
    if (frames_.empty())
        return false;
    frame = std::move(frames_.front());
    frames_.pop_front();
    return true;
}

QByteArray Framed(const QByteArray& body) {
    // Content-Length is the body's size in bytes.
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

}  // namespace morv::cli::lsp
