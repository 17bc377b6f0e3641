// Several files given at once (on the command line, by the desktop entry's %F, in one drop):
// the window opens the first, and each other one opens in a window of its own.
//
// That window is another Morv process, started on this program's own path with the file as
// its one argument (a list of arguments, no shell). Each process keeps the life cycle it
// always had: its own settings load and save, its own recovery file, its own questions, as if
// the user had started Morv once per file. A process started this way does not offer the
// recovery file left by an earlier run: the window that started it already has.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace morv {

class OtherWindows : public QObject {
    Q_OBJECT
public:
    // Starts a window for one file (an absolute path); false when it could not be started.
    using Starter = std::function<bool(const QString& file)>;

    OtherWindows(QWidget* window, QString boxTitle);

    // Tests put a recorder in place of starting processes.
    void SetStarter(Starter starter) { starter_ = std::move(starter); }

    // A window for each of `files`; one that cannot be started is named in an error box.
    void OpenEach(const QStringList& files);

    // True in a process that such a window runs in.
    static bool StartedForAnotherWindow();

private:
    QWidget* window_;
    QString title_;
    Starter starter_;
};

}  // namespace morv
