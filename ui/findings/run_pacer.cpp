#include "ui/findings/run_pacer.h"

#include <QPointer>
#include <algorithm>

#include "ui/findings/report_sink.h"
#include "ui/findings/run_channel.h"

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

void RunPacer::Abandon() {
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
        finished_ = true;
        slices_.stop();
        StopAndWait();  // the worker has nothing left to do but return
        escape_.Deactivate();
        progress_.End();
        emit Finished(*completed && !stopped_);
    }
}

void RunPacer::ShowProgress() {
    const std::size_t total = channel_->Total();
    if (!finished_ && total != 0) {
        progress_.Show(double(channel_->Done()) / double(total));
    }
}

}  // namespace morv
