// The base protocol of the Language Server Protocol: each message is a header ("Content-Length:
// N", other fields ignored, lines ending in CR LF, an empty line last) and N bytes of JSON.
// Qt Core only.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <deque>

namespace morv::cli::lsp {

// A message body larger than this is dropped unread (its bytes are skipped as they come): a
// document of the 512 MB a file may hold would need gigabytes as JSON.
inline constexpr qsizetype kMaxMessageBytes = qsizetype{256} << 20;
// A header longer than this, without its empty line, is no header.
inline constexpr qsizetype kMaxHeaderBytes = 8192;

struct Frame {
    QByteArray body;  // the JSON, when the frame was read
    QString fault;    // otherwise, what was wrong with it (the body's bytes are skipped)
};

// Cuts messages out of bytes that arrive in pieces of any size.
class MessageReader {
public:
    void Feed(QByteArrayView bytes);
    // The frames read so far, oldest first; false when there is none yet.
    bool Next(Frame& frame);

private:
    void Cut();

    QByteArray buffer_;
    qsizetype start_ = 0;        // of what is not yet taken in buffer_
    qsizetype bodyLength_ = -1;  // of the body being read, once its header was read
    qsizetype skipping_ = 0;     // bytes of a dropped body still to come
    std::deque<Frame> frames_;
};

// `body` with its header.
QByteArray Framed(const QByteArray& body);

}  // namespace morv::cli::lsp
