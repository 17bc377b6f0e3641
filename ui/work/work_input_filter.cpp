/*
 * Filters the whole application's events while active, acting only on input aimed at widgets of
 * one window: an Escape press calls the stop callback and is consumed, and in the no-input mode
 * all other such input is consumed too.
 */
#include "ui/work/work_input_filter.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace morv {
namespace {

// Only these event types count as input; anything else, focus changes included, passes in both
// modes.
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

WorkInputFilter::WorkInputFilter(QWidget* window, WorkInput input, std::function<void()> stop)
    : QObject(window), window_(window), input_(input), stop_(std::move(stop)) {}

WorkInputFilter::~WorkInputFilter() {
    Deactivate();
}

void WorkInputFilter::Activate() {
    if (!active_) {
        qApp->installEventFilter(this);
        active_ = true;
    }
}

void WorkInputFilter::Deactivate() {
    if (active_) {
        qApp->removeEventFilter(this);
        active_ = false;
    }
}

bool WorkInputFilter::eventFilter(QObject* watched, QEvent* event) {
    // Events for other windows, such as a notice box the work opens, and for non-widget objects
    // pass untouched.
    if (!IsInput(event->type()) || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != window_) {
        return QObject::eventFilter(watched, event);
    }
    // Only the press stops the work; its release is dropped in the no-input mode and passed in the
    // other.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stop_();
        return true;
    }
    if (input_ == WorkInput::kEscapeStopsNoInput) {
        // Taken here, so that no shortcut of the window fires either.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morv
