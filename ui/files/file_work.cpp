#include "ui/files/file_work.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "documents/transcript_file.h"

namespace morv {
namespace {

constexpr int kPollMs = 10;    // how soon the window sees a worker step's end
constexpr int kEventsMs = 20;  // how often a step here lets the window's events through

// The worker threads still running, those that stopped work left behind included.
struct Workers {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    int writing = 0;  // of those running, steps of saves
};

Workers& AllWorkers() {
    static Workers* workers = new Workers;  // outlives every thread, also at exit
    return *workers;
}

// What the window and one worker step share; the step holds it as long as it runs.
struct StepState {
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{1};
    std::exception_ptr failure;  // written before `ended`
    std::function<void()> questionHook;
};

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

}  // namespace

FileWork::FileWork(QWidget* window) : QObject(window), window_(window) {}

FileWork::~FileWork() {
    if (depth_ > 0) {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }
    delete bar_;
}

FileWork::Scope::Scope(FileWork& work, QString progressName) : work_(work) {
    work_.Begin(progressName);
}

FileWork::Scope::~Scope() {
    work_.End();
}

void FileWork::Begin(const QString& progressName) {
    if (depth_++ > 0) {
        return;
    }
    stopped_ = false;
    progressName_ = progressName;
    sinceBegin_.start();
    sinceEvents_.start();
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void FileWork::End() {
    if (--depth_ > 0) {
        return;
    }
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    delete bar_;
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
    auto state = std::make_shared<StepState>();
    state->questionHook = workerQuestionHook;
    {
        std::lock_guard lock(AllWorkers().mutex);
        ++AllWorkers().running;
        AllWorkers().writing += kind == StepKind::kWrites;
    }
    std::thread([state, step = std::move(step), kind] {
        const KeepGoing keepGoing = [&state](qint64 done, qint64 total) {
            if (state->questionHook) {
                state->questionHook();
            }
            state->done.store(done, std::memory_order_relaxed);
            state->total.store(total, std::memory_order_relaxed);
            return !state->stop.load();
        };
        try {
            step(keepGoing);
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->ended.store(true);
        Workers& workers = AllWorkers();
        {
            std::lock_guard lock(workers.mutex);
            --workers.running;
            workers.writing -= kind == StepKind::kWrites;
        }
        workers.ended.notify_all();
    }).detach();

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMs);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        const qint64 total = std::max<qint64>(1, state->total.load(std::memory_order_relaxed));
        const double part = std::clamp(
            double(state->done.load(std::memory_order_relaxed)) / double(total), 0.0, 1.0);
        ShowProgress(from + qint64(part * double(to - from)), kWholeWork);
        if (state->ended.load()) {
            loop.quit();
        }
    });
    poll.start();
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    if (!state->ended.load()) {
        state->stop.store(true);  // it ends on its own, and nobody looks at what it found
        return false;
    }
    if (state->failure) {
        std::rethrow_exception(state->failure);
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
    QStatusBar* statusBar = window_->findChild<QStatusBar*>();
    if (!bar_ && statusBar != nullptr && sinceBegin_.elapsed() >= progressAfterMs) {
        bar_ = new QProgressBar(statusBar);
        bar_->setObjectName(QStringLiteral("FileProgress"));
        bar_->setAccessibleName(progressName_);
        bar_->setRange(0, int(kWholeWork));
        bar_->setMaximumHeight(statusBar->height());
        bar_->setMaximumWidth(160);
        statusBar->addPermanentWidget(bar_);
    }
    if (bar_ && total > 0) {
        bar_->setValue(int(std::clamp<qint64>(done * kWholeWork / total, 0, kWholeWork)));
    }
}

bool FileWork::eventFilter(QObject* watched, QEvent* event) {
    if (!IsInput(event->type()) || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != window_) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Stop();
    }
    // Taken here, so that no shortcut of the window fires either.
    event->accept();
    return true;
}

bool LeftSavesEnded(std::chrono::milliseconds timeout) {
    Workers& workers = AllWorkers();
    std::unique_lock lock(workers.mutex);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (workers.writing > 0 &&
           (SavesRewritingInPlace() > 0 || std::chrono::steady_clock::now() < deadline)) {
        workers.ended.wait_for(lock, std::chrono::milliseconds(kPollMs));
    }
    return workers.running == 0;
}

bool FileWorkersEnded(std::chrono::milliseconds timeout) {
    Workers& workers = AllWorkers();
    std::unique_lock lock(workers.mutex);
    return workers.ended.wait_for(lock, timeout, [&] { return workers.running == 0; });
}

}  // namespace morv
