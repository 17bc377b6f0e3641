// Keeps the window alive while a check run works through a long text.
//
// The run asks the pacer, every few hundred thousand code units of work, whether to go on
// (checks/run_progress.h). Each time a slice of about 25 ms has passed, the pacer puts the
// report lines gathered so far into the report pane and lets the window repaint and take
// input; it also puts lines in whenever a batch of them has piled up, so that no single
// insertion keeps the window from answering for long. Once a run has taken longer than half a
// second, a progress bar stands at the right of the status bar until the run ends; the status
// line's own text is left alone.
//
// Escape pressed anywhere in the window (not in a notice, which it closes) stops the run, and
// so does Stop(), which the window calls when it is asked to close.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include "checks/run_progress.h"

class QProgressBar;
class QStatusBar;
class QWidget;

namespace morv {

class ReportPaneSink;

struct RunTiming {
    int sliceMs = 25;           // the longest the window goes without taking input
    int progressAfterMs = 500;  // runs shorter than this show no progress bar
    int batchLines = 16384;     // report lines put into the pane at once, at most
};

class RunPacer : public QObject, public RunProgress {
    Q_OBJECT
public:
    RunPacer(QWidget* window, QStatusBar* statusBar, ReportPaneSink& sink, RunTiming timing);
    ~RunPacer() override;  // takes the progress bar away
    RunPacer(const RunPacer&) = delete;
    RunPacer& operator=(const RunPacer&) = delete;

    bool KeepGoing(std::size_t done, std::size_t total) override;
    // The work asked about from now on fills this share (0 to 1) of the progress bar, after
    // the shares before it: gathering the text, say, and then the checks.
    void BeginStage(double share);

    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }

    // The progress bar, while one is shown.
    QProgressBar* ProgressBar() const { return bar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LetTheWindowBreathe(std::size_t done, std::size_t total);

    QWidget* window_;
    QStatusBar* statusBar_;
    ReportPaneSink& sink_;
    RunTiming timing_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceBreath_;
    QProgressBar* bar_ = nullptr;
    bool stopped_ = false;
    bool staged_ = false;
    double stageFrom_ = 0;  // of the whole bar
    double stageTo_ = 1;
};

}  // namespace morv
