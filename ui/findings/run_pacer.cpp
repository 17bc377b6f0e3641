#include "ui/findings/run_pacer.h"

#include <QPointer>
#include <algorithm>

#include "ui/findings/exact_finding_table.h"
#include "ui/findings/report_sink.h"
#include "ui/findings/run_channel.h"
#include "ui/widgets/text_units.h"

namespace morv {

RunPacer::RunPacer(QWidget* window, QStatusBar* statusBar, ReportPaneSink& sink, RunTiming timing)
    : window_(window),
      statusBar_(statusBar),
      sink_(sink),
      timing_(timing),
      escape_(window, WorkInput::kEscapeStops, [this] { Stop(); }),
      progress_(QStringLiteral("RunProgress"), QStringLiteral("Ход проверки")) {
    escape_.Activate();
    slices_.setInterval(std::max(0, timing_.sliceMs));
    connect(&slices_, &QTimer::timeout, this, &RunPacer::ShowWhatCame);
}

RunPacer::~RunPacer() {
    escape_.Deactivate();
    exactJob_.Leave();  // it owns its copy of the text
    StopAndWait();
}

void RunPacer::StopAndWait() {
    if (channel_ && !finished_) {
        Stop();
    }
    worker_.Wait();
}

void RunPacer::Start(CheckInputs inputs, const QString& source) {
    source_ = source;
    inputs.SourceText = {reinterpret_cast<const char16_t*>(source_.utf16()),
                         std::size_t(source_.size())};
    // The worker only posts: the call runs here, on this object's thread, or never if the pacer
    // is gone by then.
    channel_ = std::make_unique<RunChannel>([self = QPointer<RunPacer>(this)] {
        QMetaObject::invokeMethod(self.data(), &RunPacer::ShowWhatCame, Qt::QueuedConnection);
    });
    progress_.Begin(statusBar_, timing_.progressAfterMs);
    slices_.start();
    if (exactTable_ != nullptr) {
        StartExactPairing(inputs);
    }
    // The run's stop and progress go through the channel, which waits with it for the window.
    worker_.Start(
        JobKind::kComputes,
        [channel = channel_.get(), inputs = std::move(inputs), timing = timing_](const KeepGoing&) {
            QueuedRunSink sink(*channel, timing.batchLines, timing.sliceMs);
            bool completed = false;
            try {
                completed = RunChecks(inputs, sink, sink);
            } catch (...) {
                // Out of memory on a huge text: the run ends where it got to.
            }
            sink.Finish(completed);
        },
        this, nullptr);
}

// The pairing runs from a copy of the text of its own (QString shares it), so that a stopped
// run need not wait for it: it asks nobody whether to go on.
void RunPacer::StartExactPairing(const CheckInputs& inputs) {
    exactTable_->Begin(source_);
    exactFindings_ = std::make_shared<ExactPairingOutcome>();
    exactEnded_ = false;
    CheckInputs pairing = inputs;
    pairing.SourceText = {};  // the step has its own copy of the text
    exactJob_.Start(
        JobKind::kComputes,
        [text = source_, pairing = std::move(pairing),
         found = exactFindings_](const KeepGoing& keepGoing) {
            if (keepGoing(0, 1)) {
                *found = morv::PairExactly(UnitsOf(text), pairing);
            }
        },
        this,
        [this] {
            exactEnded_ = true;
            Conclude();
        });
}

void RunPacer::Abandon() {
    exactJob_.Leave();
    Stop();
    finished_ = true;
    slices_.stop();
    escape_.Deactivate();
    progress_.End();
    StopAndWait();
}

void RunPacer::Stop() {
    stopped_ = true;
    if (channel_) {
        channel_->Stop();
    }
    if (completed_ && !finished_) {
        // Over, and waiting for the exact pairing only: that is left, and the run ends now.
        QMetaObject::invokeMethod(this, &RunPacer::Conclude, Qt::QueuedConnection);
    }
}

void RunPacer::ShowWhatCame() {
    if (showing_ || finished_ || !channel_) {
        return;  // called again from within a notice's own event loop
    }
    showing_ = true;
    // One batch at a time, back to the event loop in between: the worker hands the next one
    // over meanwhile, and input and repaints come between the two.
    if (std::optional<SinkBatch> batch = channel_->TakeBatch()) {
        for (SinkCall& call : *batch) {
            if (finished_) {
                return;  // abandoned from within a notice: nothing more goes into the window
            }
            switch (call.kind) {
                case SinkCall::Kind::Clear:
                    sink_.ClearReport();
                    break;
                case SinkCall::Kind::Line:
                    sink_.AppendReportLine(call.text);
                    break;
                case SinkCall::Kind::Finding:
                    sink_.AppendFinding(call.finding, call.text);
                    break;
                case SinkCall::Kind::Status:
                    sink_.SetStatusText(call.text);
                    break;
                case SinkCall::Kind::Counts:
                    sink_.PairCounted(call.counts);
                    break;
                case SinkCall::Kind::Notice:
                    if (!stopped_) {
                        sink_.Notify(call.text);
                    }
                    break;
            }
        }
        sink_.Flush();
        channel_->BatchShown();
    }
    showing_ = false;
    ShowProgress();
    if (const std::optional<bool> completed = channel_->Outcome()) {
        completed_ = completed;
        Conclude();
    }
}

void RunPacer::Conclude() {
    if (finished_ || !completed_) {
        return;
    }
    const bool completed = *completed_ && !stopped_;
    if (completed && !exactEnded_) {
        return;  // the exact pairing ends it
    }
    finished_ = true;
    slices_.stop();
    StopAndWait();  // the worker has nothing left to do but return
    escape_.Deactivate();
    progress_.End();
    if (exactTable_ != nullptr) {
        if (completed && !exactJob_.Failure()) {
            exactTable_->Take(std::move(*exactFindings_));
        } else {
            exactJob_.Leave();
            exactTable_->Clear();
        }
    }
    emit Finished(completed);
}

void RunPacer::ShowProgress() {
    const std::size_t total = channel_->Total();
    if (!finished_ && total != 0) {
        progress_.Show(double(channel_->Done()) / double(total));
    }
}

}  // namespace morv
