// The bar between the two halves of the window. Dragging it changes the width of the widget
// docked to its left: a line shows the new border while the mouse button is held and the width
// is applied on release; Escape cancels the drag. The right half keeps at least 30 pixels, and
// a left half dragged to 30 pixels or less collapses to nothing. Its colour follows the
// palette (SplitterColour in scheme_colours.h).
#pragma once

#include <QWidget>

class QRubberBand;

namespace morv {

class DockLayout;

class PaneSplitter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSnapWidth = 30;

    // `resized` is docked in `layout` directly left of this splitter.
    PaneSplitter(QWidget* resized, DockLayout* layout, QWidget* parent);

    // The width the left half gets when the bar is dropped `dx` pixels from where it was taken.
    int WidthAfterDrag(int dx) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void EndDrag();

    QWidget* resized_;
    DockLayout* layout_;
    QRubberBand* line_ = nullptr;
    bool dragging_ = false;
    int pressX_ = 0;  // in the parent's coordinates
    int startWidth_ = 0;
    int newWidth_ = 0;
};

}  // namespace morv
