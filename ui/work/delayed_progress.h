// The progress bar of work under way: it stands at the right of the window's status bar once
// the work has taken `afterMs`, so that short work shows nothing, and goes when the work ends.
// The status line's own text is left alone. A screen reader hears it by its accessible name.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QString>

namespace morv {

class DelayedProgress {
public:
    // `objectName` and `accessibleName` are those of the bar once it is shown.
    DelayedProgress(QString objectName, QString accessibleName);
    ~DelayedProgress();
    DelayedProgress(const DelayedProgress&) = delete;
    DelayedProgress& operator=(const DelayedProgress&) = delete;

    // The work begins now; its bar goes into `statusBar` (none: no bar).
    void Begin(QStatusBar* statusBar, int afterMs, QString accessibleName = QString());
    // How far the work got, from 0 to 1; shows the bar once the work has taken long enough.
    void Show(double part);
    // The work is over: the bar goes.
    void End();

    QProgressBar* Bar() const { return bar_; }

private:
    QString objectName_;
    QString accessibleName_;
    QPointer<QStatusBar> statusBar_;
    int afterMs_ = 0;
    QElapsedTimer sinceBegin_;
    QPointer<QProgressBar> bar_;  // a child of the status bar, which may go first
};

}  // namespace morv
