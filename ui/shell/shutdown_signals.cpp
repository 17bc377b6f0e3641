#include "ui/shell/shutdown_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace morv {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int sockets[2] = {-1, -1};  // [0] read by the notifier, [1] written by the handler

void OnSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(sockets[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

ShutdownSignalBridge::ShutdownSignalBridge(QWidget* window, QObject* parent)
    : QObject(parent), window_(window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        sockets[0] = sockets[1] = -1;
        return;  // the program still works; it just cannot save on a signal
    }
    ::fcntl(sockets[1], F_SETFL, ::fcntl(sockets[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(sockets[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        [[maybe_unused]] const ssize_t read = ::read(sockets[0], bytes, sizeof bytes);
        CloseEverything();
    });

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
}

ShutdownSignalBridge::~ShutdownSignalBridge() {
    if (!notifier_) {
        return;
    }
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    delete notifier_;
    ::close(sockets[0]);
    ::close(sockets[1]);
    sockets[0] = sockets[1] = -1;
}

void ShutdownSignalBridge::CloseEverything() {
    emit Ending();
    // A box's exec() returns only after this slot does, so whatever opened it carries on then;
    // the window knows it is ending by that time and opens no further notices.
    QWidget* lastTried = nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            break;
        }
        if (modal == lastTried) {
            modal->hide();  // it refused to close
        } else {
            modal->close();
        }
        lastTried = modal;
    }
    if (window_) {
        window_->close();
    }
}

}  // namespace morv
