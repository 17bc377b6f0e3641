#include "cli/lsp/language_server.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "cli/lsp/dispatch.h"
#include "cli/lsp/framing.h"

namespace morv::cli::lsp {
namespace {

// Writes all of `bytes`; false when standard output is gone.
bool WriteAll(const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

int RunLanguageServer(const CheckInputs& checks) {
    // A client that goes away must end the server through its closed input or a failed write,
    // not through SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int status = 1;
    bool ended = false;
    const auto end = [&](int code) {
        if (ended)
            return;
        ended = true;
        status = code;
        QCoreApplication::exit(code);
    };
    LanguageServer server(
        checks,
        [&](const QByteArray& json) {
            if (!ended && !WriteAll(Framed(json)))
                end(1);
        },
        end);

    MessageReader reader;
    // Standard input stays blocking (it may be shared with a terminal); one read per
    // notification, which the notifier gives only when there is something to read.
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    QObject::connect(&notifier, &QSocketNotifier::activated, &server, [&] {
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), std::size_t(buffer.size()));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (got <= 0) {
            notifier.setEnabled(false);
            server.InputClosed();
            return;
        }
        reader.Feed(QByteArrayView(buffer.constData(), got));
        Frame frame;
        while (!ended && reader.Next(frame))
            server.Receive(frame);
    });
    if (!ended)
        QCoreApplication::exec();
    return status;
}

}  // namespace morv::cli::lsp
