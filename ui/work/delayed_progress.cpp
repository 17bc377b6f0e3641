/*
 * Shows a status-bar progress bar only once work outlasts a delay: Begin starts the clock, each
 * Show builds the bar on its first call past the delay and sets its value, and End removes the
 * bar.
 */
#include "ui/work/delayed_progress.h"

#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>

namespace morv {
namespace {

constexpr int kBarSteps = 1000;
constexpr int kBarWidth = 160;

}  // namespace

DelayedProgress::DelayedProgress(QString objectName, QString accessibleName)
    : objectName_(std::move(objectName)), accessibleName_(std::move(accessibleName)) {}

DelayedProgress::~DelayedProgress() {
    End();
}

// Ending first drops any bar of earlier work; an empty name keeps the one given before.
void DelayedProgress::Begin(QStatusBar* statusBar, int afterMs, QString accessibleName) {
    End();
    statusBar_ = statusBar;
    afterMs_ = afterMs;
    if (!accessibleName.isEmpty()) {
        accessibleName_ = std::move(accessibleName);
    }
    sinceBegin_.start();
}

void DelayedProgress::Show(double part) {
    // Built at most once per Begin; after End the invalid timer keeps it from coming back.
    if (!bar_ && statusBar_ && sinceBegin_.isValid() && sinceBegin_.elapsed() >= afterMs_) {
        bar_ = new QProgressBar(statusBar_);
        bar_->setObjectName(objectName_);
        bar_->setAccessibleName(accessibleName_);
        bar_->setRange(0, kBarSteps);
        bar_->setMaximumHeight(statusBar_->height());
        bar_->setMaximumWidth(kBarWidth);
        statusBar_->addPermanentWidget(bar_);
    }
    if (bar_) {
        // A part of 0.42 gives 420 of 1000 steps; values outside 0 to 1 are held at the ends.
        bar_->setValue(int(std::clamp(part, 0.0, 1.0) * kBarSteps));
    }
}

void DelayedProgress::End() {
    delete bar_;
    sinceBegin_.invalidate();
}

}  // namespace morv
