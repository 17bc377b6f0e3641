// Log-off and shutdown reach this program as SIGTERM and SIGHUP (and Ctrl+C in a terminal as
// SIGINT). Each of them ends the program through the same path as closing the window, so the
// settings are saved: Ending is emitted first, then any open modal box is closed, then the
// window.
//
// The signal handler itself only writes one byte to a socket pair; everything else happens on
// the user-interface thread when the socket notifier sees that byte. One bridge at a time; it
// puts the previous signal dispositions back when it is destroyed.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <csignal>

class QSocketNotifier;

namespace morv {

class ShutdownSignalBridge : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignalBridge(QWidget* window, QObject* parent = nullptr);
    ~ShutdownSignalBridge() override;

signals:
    // A signal has come: the program is about to end, nobody will answer a question.
    void Ending();

private:
    void CloseEverything();

    QPointer<QWidget> window_;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3];
};

}  // namespace morv
