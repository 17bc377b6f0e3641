/*
 * Turns raw mouse and key events into the label's Clicked, MouseEntered and MouseLeft signals,
 * each after QLabel has handled the event. A left release emits Clicked only inside the label, and
 * only when it does not end a double-click; releaseEndsDoubleClick_ is set by the double-click
 * event and cleared by the next left release.
 */
#include "ui/widgets/link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <utility>

namespace morv {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::TabFocus);  // a click opens the page and leaves the focus where it was
}

void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        releaseEndsDoubleClick_ = true;
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The first press and release of a double-click were a click already.
    const bool secondOfDoubleClick = std::exchange(releaseEndsDoubleClick_, false);
    // A release after the pointer was dragged out of the label, for example to (-3, 5), reports
    // nothing.
    if (!secondOfDoubleClick && rect().contains(event->position().toPoint())) {
        emit Clicked();
    }
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    emit MouseEntered();
}

void LinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit MouseLeft();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    // Keypad Enter carries KeypadModifier, so that bit is ignored; with Shift, Ctrl or Alt held,
    // the key goes on to QLabel.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();  // not the window's default button
        // Holding the key sends repeated presses, and only the first of them clicks.
        if (!event->isAutoRepeat()) {
            Activate();
        }
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // The frame is drawn over QLabel's own painting, within the contents rect.
    if (hasFocus()) {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

}  // namespace morv
