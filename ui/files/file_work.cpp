#include "ui/files/file_work.h"

#include <QApplication>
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
    if (QWidget* focus = QApplication::focusWidget()) {
        focus_ = focus;  // else the one before a question closed over the window still counts
    }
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
    // A dialog or a stop may have left nothing focused (with a screen reader's bridge running,
    // the window even inactive): the keyboard goes back where it was.
    if (focus_ && focus_->isVisible() && QApplication::focusWidget() == nullptr) {
        focus_->activateWindow();
        focus_->setFocus(Qt::OtherFocusReason);
    }
    emit Ended();
}

void FileWork::Abandon() {
    if (waitingJob_ != nullptr) {
        waitingJob_->Stop();
    }
    waitingKind_ = StepKind::kReads;  // not awaited
    stopped_ = true;                  // and nothing said: the window is going
    Stop();
}

void FileWork::Stop() {
    if (depth_ > 0 && !stopped_) {
        emit Told(task_ == FileTask::kOpening ? QStringLiteral("Открытие файла прервано")
                                              : QStringLiteral("Сохранение файла прервано"));
    }
    stopped_ = true;
    if (waitingJob_ != nullptr && waitingKind_ == StepKind::kWrites) {
        // Its end resumes the save: stopped at its next question, or done if it is past the
        // point where the new file took the old one's place.
        waitingJob_->Stop();
        return;
    }
    if (waiting_) {
        // From the event loop, not from within whatever called this (a key's filter, a close).
        QMetaObject::invokeMethod(
            this, [this, number = waitNumber_] { ResumeWaiting(number); }, Qt::QueuedConnection);
    }
}

void FileWork::ResumeWaiting(quint64 waitNumber) {
    if (waiting_ && waitNumber == waitNumber_) {
        std::exchange(waiting_, {}).resume();
    }
}

FileWork::WorkerStep::WorkerStep(FileWork& work, StepKind kind,
                                 std::function<void(const KeepGoing&)> step, qint64 from, qint64 to)
    : work_(work), kind_(kind), step_(std::move(step)), from_(from), to_(to) {}

FileWork::WorkerStep::~WorkerStep() {
    delete poll_;
}

void FileWork::WorkerStep::await_suspend(std::coroutine_handle<> awaiter) {
    work_.waiting_ = awaiter;
    const quint64 number = ++work_.waitNumber_;
    job_ = std::make_unique<WorkerJob>();
    work_.waitingJob_ = job_.get();
    work_.waitingKind_ = kind_;
    job_->questionHook = work_.workerQuestionHook;
    job_->Start(kind_ == StepKind::kWrites ? JobKind::kWrites : JobKind::kReads, std::move(step_),
                &work_, [&work = work_, number] { work.ResumeWaiting(number); });
    poll_ = new QTimer;
    poll_->setInterval(kPollMs);
    QObject::connect(poll_, &QTimer::timeout, &work_, [this] {
        work_.ShowProgress(from_ + qint64(job_->Progress() * double(to_ - from_)), kWholeWork);
    });
    poll_->start();
}

bool FileWork::WorkerStep::await_resume() {
    if (job_ == nullptr) {
        return false;  // stopped before it began
    }
    delete std::exchange(poll_, nullptr);
    work_.waitingJob_ = nullptr;
    if (!job_->Ended()) {
        job_->Leave();  // it ends on its own, and nobody looks at what it found
        return false;
    }
    job_->Wait();
    if (const std::exception_ptr failure = job_->Failure()) {
        std::rethrow_exception(failure);
    }
    return true;  // ended as the stop came: what it did stands
}

void FileWork::NextTurn::await_suspend(std::coroutine_handle<> awaiter) {
    QMetaObject::invokeMethod(
        &work_, [awaiter] { awaiter.resume(); }, Qt::QueuedConnection);
}

Breath FileWork::HereStep(qint64 from, qint64 to) {
    return [this, from, to](qsizetype done, qsizetype total) {
        return Breathe(from, to, done, total);
    };
}

Resumable<bool> FileWork::Breathe(qint64 from, qint64 to, qint64 done, qint64 total) {
    if (hereQuestionHook) {
        hereQuestionHook(from, to);
    }
    if (stopped_) {
        co_return false;
    }
    if (sinceEvents_.elapsed() >= kEventsMs) {
        const double part = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
        ShowProgress(from + qint64(part * double(to - from)), kWholeWork);
        co_await NextTurn(*this);
        sinceEvents_.restart();
    }
    co_return !stopped_;
}

void FileWork::ShowProgress(qint64 done, qint64 total) {
    if (total <= 0) {
        return;
    }
    const bool shown = progress_.Bar() != nullptr;
    progress_.Show(double(done) / double(total));
    if (!shown && progress_.Bar() != nullptr) {
        emit Told(task_ == FileTask::kOpening ? QStringLiteral("Файл открывается")
                                              : QStringLiteral("Файл сохраняется"));
    }
}

bool LeftSavesEnded(std::chrono::milliseconds timeout) {
    return LeftWritesEnded(timeout, [] { return SavesRewritingInPlace() > 0; });
}

}  // namespace morv
