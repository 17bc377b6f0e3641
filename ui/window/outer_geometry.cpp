#include "ui/window/outer_geometry.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace morv {
namespace {

using OuterRect = std::function<QRect(const QMargins& frame)>;

void ApplyNow(QWidget* window, const OuterRect& outerFor) {
    const QMargins frame = window->windowHandle()->frameMargins();
    const QRect outer = outerFor(frame);
    // A window whose client area would be empty is never mapped, and the program would run on
    // with nothing to close: the frame gets at least a 1 x 1 client.
    window->resize(outer.size().shrunkBy(frame).expandedTo(QSize(1, 1)));
    window->move(outer.topLeft());
}

// Waits for the widget's first Show (when its QWindow exists), then for that window's first
// expose, applies the rectangle and goes away.
class ApplyWhenExposed : public QObject {
public:
    ApplyWhenExposed(QWidget* window, OuterRect outer)
        : QObject(window), window_(window), outer_(std::move(outer)) {
        window_->installEventFilter(this);
        if (window_->windowHandle()) {
            window_->windowHandle()->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle()) {
            window_->windowHandle()->installEventFilter(this);
        } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose &&
                   window_->windowHandle()->isExposed()) {
            window_->removeEventFilter(this);
            watched->removeEventFilter(this);
            ApplyNow(window_, outer_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    OuterRect outer_;
};

}  // namespace

void SetOuterGeometry(QWidget* window, const QRect& outer) {
    SetOuterGeometry(window, [outer](const QMargins&) { return outer; });
}

void SetOuterGeometry(QWidget* window, std::function<QRect(const QMargins& frame)> outer) {
    if (window->windowHandle() && window->windowHandle()->isExposed()) {
        ApplyNow(window, outer);
    } else {
        // Close to right already; the frame is taken off later.
        const QRect unframed = outer(QMargins());
        window->resize(unframed.size());
        window->move(unframed.topLeft());
        new ApplyWhenExposed(window, std::move(outer));
    }
}

}  // namespace morv
