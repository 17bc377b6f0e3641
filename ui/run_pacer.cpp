/*
 * Answers a check run's KeepGoing. It flushes the sink whenever a batch of report lines has piled
 * up. Once a slice has passed, it flushes again, creates or updates the progress bar and runs
 * pending events, and that is when Escape reaches the application-wide event filter and sets the
 * stop flag. BeginStage maps each call's done/total onto a span of the bar.
 */
#include "ui/run_pacer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>

#include "ui/report_sink.h"

namespace morv {
namespace {

constexpr int kBarSteps = 1000;

}  // namespace

RunPacer::RunPacer(QWidget* window, QStatusBar* statusBar, ReportPaneSink& sink, RunTiming timing)
    : window_(window), statusBar_(statusBar), sink_(sink), timing_(timing) {
    sinceStart_.start();
    sinceBreath_.start();
    // Installed on the whole application, so Escape is caught whichever widget of the window has
    // the focus.
    qApp->installEventFilter(this);
}

RunPacer::~RunPacer() {
    qApp->removeEventFilter(this);
    delete bar_;
}

bool RunPacer::KeepGoing(std::size_t done, std::size_t total) {
    if (sink_.PendingLineCount() >= timing_.batchLines) {
        sink_.Flush();
    }
    if (sinceBreath_.elapsed() >= timing_.sliceMs) {
        LetTheWindowBreathe(done, total);
    }
    return !stopped_;
}

void RunPacer::BeginStage(double share) {
    // The first stage starts at 0 and each later one where the previous ended, with the end capped
    // at the full bar: shares 0.3 then 0.8 give [0, 0.3] and [0.3, 1].
    stageFrom_ = staged_ ? stageTo_ : 0;
    stageTo_ = std::min(1.0, stageFrom_ + share);
    staged_ = true;
}

void RunPacer::LetTheWindowBreathe(std::size_t done, std::size_t total) {
    sink_.Flush();
    if (!bar_ && sinceStart_.elapsed() >= timing_.progressAfterMs) {
        bar_ = new QProgressBar(statusBar_);
        bar_->setObjectName(QStringLiteral("RunProgress"));
        bar_->setAccessibleName(QStringLiteral("Ход проверки"));
        bar_->setRange(0, kBarSteps);
        bar_->setMaximumHeight(statusBar_->height());
        bar_->setMaximumWidth(160);
        statusBar_->addPermanentWidget(bar_);
    }
    // A total of 0 leaves the bar as it stands, which also avoids dividing by zero.
    if (bar_ && total != 0) {
        const double part = std::min(1.0, double(done) / double(total));
        // Example: stage [0.3, 1] with 500 of 1000 done gives (0.3 + 0.7 × 0.5) × 1000 = 650 of
        // the 1000 steps.
        bar_->setValue(int((stageFrom_ + (stageTo_ - stageFrom_) * part) * kBarSteps));
    }
    QCoreApplication::processEvents();
    sinceBreath_.restart();
}

bool RunPacer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
        Stop();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morv
