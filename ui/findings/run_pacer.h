// Runs the checks on a worker thread and brings what they write into the window.
//
// The user-interface thread never waits for the run and never runs an event loop of its own
// for it: the window goes on repainting and taking input. Every slice of about 25 ms (and
// whenever the worker hands something over) the pacer puts the report lines, the status line
// and the findings written so far into the window through the window's ReportPaneSink, in the
// order the run wrote them; a notice is shown there, modal, and the run waits until it is
// closed (run_channel.h). Once a run has taken longer than half a second, a progress bar
// stands at the right of the status bar until the run ends; the status line's own text is
// left alone.
//
// Escape pressed anywhere in the window (not in a notice, which it closes) stops the run, and
// so does Stop(), which the window calls when it is asked to close. A stopped run writes
// nothing more: the window keeps what it had shown by then, and no further notice comes.
// Finished is emitted once, on the user-interface thread, after the last of it is shown.
//
// With PairExactly, the marks of the run's ticked pairs are also paired exactly
// (checks/partner_places.h) on a thread of their own, beside the run and from the same text; a
// completed run hands those findings to the ExactFindingTable before Finished. A stopped run
// leaves that work to end on its own, its findings unseen.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "checks/check_run.h"
#include "ui/work/delayed_progress.h"
#include "ui/work/work_input_filter.h"
#include "ui/work/worker_job.h"

class QProgressBar;

class QStatusBar;
class QWidget;

namespace morv {

class ExactFindingTable;
struct ExactPairingOutcome;
class ReportPaneSink;
class RunChannel;

struct RunTiming {
    int sliceMs = 25;           // the longest the window waits to show what the run wrote
    int progressAfterMs = 500;  // runs shorter than this show no progress bar
    int batchLines = 16384;     // report lines put into the pane at once, at most
};

class RunPacer : public QObject {
    Q_OBJECT
public:
    RunPacer(QWidget* window, QStatusBar* statusBar, ReportPaneSink& sink, RunTiming timing);
    ~RunPacer() override;  // stops a run still under way and waits for its thread
    RunPacer(const RunPacer&) = delete;
    RunPacer& operator=(const RunPacer&) = delete;

    // Before Start: the exact findings go into `table` (exact_finding_table.h).
    void PairExactly(ExactFindingTable* table) { exactTable_ = table; }

    // Starts the run over `source`; `inputs.SourceText` is set to view the pacer's own copy.
    void Start(CheckInputs inputs, const QString& source);

    void Stop();
    bool Stopped() const { return stopped_; }
    // Stops the run if it is still under way and returns once its thread has ended.
    void StopAndWait();
    // Stops the run and shows nothing more of it, not even what has come already; no Finished
    // follows.
    void Abandon();

    // The progress bar, while one is shown.
    QProgressBar* ProgressBar() const { return progress_.Bar(); }

signals:
    // `completed`: the run went to its end, rather than being stopped.
    void Finished(bool completed);

private:
    void ShowWhatCame();
    void ShowProgress();
    void StartExactPairing(const CheckInputs& inputs);
    // Ends once the run is over and, for a completed run, the exact pairing too.
    void Conclude();

    QWidget* window_;
    QStatusBar* statusBar_;
    ReportPaneSink& sink_;
    RunTiming timing_;
    QString source_;
    std::unique_ptr<RunChannel> channel_;
    WorkerJob worker_;
    QTimer slices_;
    WorkInputFilter escape_;
    DelayedProgress progress_;
    bool stopped_ = false;
    bool showing_ = false;  // a notice of ShowWhatCame is open
    bool finished_ = false;
    std::optional<bool> completed_;  // the run is over: whether it ran to its end
    ExactFindingTable* exactTable_ = nullptr;
    WorkerJob exactJob_;
    std::shared_ptr<ExactPairingOutcome> exactFindings_;  // filled by exactJob_
    bool exactEnded_ = true;
};

}  // namespace morv
