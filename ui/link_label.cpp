/*
 * A plain-text QLabel that emits Clicked on a left-button release inside it, skipping the release
 * that ends a double-click, and signals the mouse entering and leaving.
 */
#include "ui/link_label.h"

#include <QMouseEvent>
#include <utility>

namespace morv {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Marks the double-click so that the release that follows is not taken as a second click.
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
    // A release outside the label's rectangle gives no click.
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

}  // namespace morv
