#include "ui/files/file_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <exception>

#include "documents/transcript_file.h"

namespace morv {
namespace {

constexpr int kPollMs = 20;    // how often the progress of a worker step is shown
constexpr int kEventsMs = 20;  // how often a step here lets the window's events through

}  // namespace

FileWork::FileWork(QWidget* window)
    : QObject(window),
      window_(window),
      input_(window, WorkInput::kEscapeStopsNoInput, [this] { Stop(); }),
      progress_(QStringLiteral("FileProgress"), QString()) {}

FileWork::~FileWork() {
    if (depth_ > 0) {
        QApplication::restoreOverrideCursor();
    }
}

FileWork::Scope::Scope(FileWork& work, FileTask task) : work_(work) {
    work_.Begin(task);
}

FileWork::Scope::~Scope() {
    work_.End();
}

void FileWork::Begin(FileTask task) {
    if (depth_++ > 0) {
        return;
    }
    task_ = task;
    stopped_ = false;
    // What the progress bar is called for a screen reader.
    progress_.Begin(window_->findChild<QStatusBar*>(), progressAfterMs,
                    task == FileTask::kOpening ? QStringLiteral("Ход открытия файла")
                                               : QStringLiteral("Ход сохранения файла"));
    sinceEvents_.start();
    input_.Activate();
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void FileWork::End() {
    if (--depth_ > 0) {
        return;
    }
    input_.Deactivate();
    QApplication::restoreOverrideCursor();
    progress_.End();
    emit Ended();
}

void FileWork::Stop() {
    stopped_ = true;
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

bool FileWork::RunOnWorker(StepKind kind, std::function<void(const KeepGoing&)> step, qint64 from,
                           qint64 to) {
    if (stopped_) {
        return false;
    }
    auto job = std::make_unique<WorkerJob>();
    job->questionHook = workerQuestionHook;
    QEventLoop loop;
    job->Start(kind == StepKind::kWrites ? JobKind::kWrites : JobKind::kReads, std::move(step),
               this, [&loop] { loop.quit(); });
    QTimer poll;
    poll.setInterval(kPollMs);
    connect(&poll, &QTimer::timeout, &loop,
            [&] { ShowProgress(from + qint64(job->Progress() * double(to - from)), kWholeWork); });
    poll.start();
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    if (!job->Ended()) {
        job->Leave();  // it ends on its own, and nobody looks at what it found
        return false;
    }
    job->Wait();
    if (const std::exception_ptr failure = job->Failure()) {
        std::rethrow_exception(failure);
    }
    return true;  // ended as the stop came: what it did stands
}

KeepGoing FileWork::HereStep(qint64 from, qint64 to) {
    return [this, from, to](qint64 done, qint64 total) {
        if (hereQuestionHook) {
            hereQuestionHook(from, to);
        }
        if (stopped_) {
            return false;
        }
        if (sinceEvents_.elapsed() >= kEventsMs) {
            const double part =
                total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
            ShowProgress(from + qint64(part * double(to - from)), kWholeWork);
            QCoreApplication::processEvents();
            sinceEvents_.restart();
        }
        return !stopped_;
    };
}

void FileWork::ShowProgress(qint64 done, qint64 total) {
    if (total > 0) {
        progress_.Show(double(done) / double(total));
    }
}

bool LeftSavesEnded(std::chrono::milliseconds timeout) {
    return LeftWritesEnded(timeout, [] { return SavesRewritingInPlace() > 0; });
}

}  // namespace morv
