/*
 * A press records the pointer's x in the parent's coordinates and the resized widget's current
 * extent from the DockLayout, then shows a rubber-band line. Each move recomputes the width
 * through WidthAfterDrag and moves only the line. A release hands that width to the layout, while
 * Escape ends the drag without applying it. The keyboard stays grabbed from the press until
 * EndDrag.
 */
#include "ui/widgets/pane_splitter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <algorithm>

#include "ui/widgets/dock_layout.h"
#include "ui/widgets/scheme_colours.h"

namespace morv {

PaneSplitter::PaneSplitter(QWidget* resized, DockLayout* layout, QWidget* parent)
    : QWidget(parent), resized_(resized), layout_(layout) {
    setCursor(Qt::SizeHorCursor);
    setFocusPolicy(Qt::NoFocus);
}

int PaneSplitter::WidthAfterDrag(int dx) const {
    const int total = parentWidget()->width();
    // The right side keeps kSnapWidth pixels past the bar: with a parent 800 wide and a bar 5
    // wide, the left half gets at most 765.
    const int widest = std::max(0, total - width() - kSnapWidth);
    const int wanted = std::min(startWidth_ + dx, widest);
    // A start of 200 dragged by -175 gives 25, which is 30 or less and so collapses to 0; a
    // negative sum collapses too.
    return wanted <= kSnapWidth ? 0 : wanted;
}

void PaneSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    dragging_ = true;
    pressX_ = mapToParent(event->position().toPoint()).x();
    startWidth_ = layout_->Extent(resized_);
    newWidth_ = startWidth_;
    if (!line_) {
        // Made once as a child of the parent, so it shares the bar's coordinates, and reused by
        // later drags.
        line_ = new QRubberBand(QRubberBand::Line, parentWidget());
    }
    line_->setGeometry(geometry());
    line_->show();
    grabKeyboard();  // for Escape
}

void PaneSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        return;
    }
    newWidth_ = WidthAfterDrag(mapToParent(event->position().toPoint()).x() - pressX_);
    // The line stands where the bar would be: the resized widget's left edge plus the new width.
    line_->move(resized_->x() + newWidth_, y());
}

void PaneSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        return;
    }
    EndDrag();
    // Only a release applies the width; after Escape, newWidth_ goes unused.
    layout_->SetExtent(resized_, newWidth_);
}

void PaneSplitter::keyPressEvent(QKeyEvent* event) {
    if (dragging_ && event->key() == Qt::Key_Escape) {
        EndDrag();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Painted rather than set as the background role, so that a new colour scheme needs nothing
// but the repaint Qt does anyway.
void PaneSplitter::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), SplitterColour(palette()));
}

void PaneSplitter::EndDrag() {
    dragging_ = false;
    releaseKeyboard();
    if (line_) {
        line_->hide();
    }
}

}  // namespace morv
