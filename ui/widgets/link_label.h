// A label that reports a click (button released over it) and the mouse entering and leaving
// it, including leaving straight out of the window. A double-click is one click: its second
// press and release report nothing. Tab reaches it (it shows a focus frame then), and Enter
// or Space is a click too.
#pragma once

#include <QLabel>

namespace morv {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    // As a click: from the keyboard, or from a screen reader's "press".
    void Activate() { emit Clicked(); }

signals:
    void Clicked();
    void MouseEntered();
    void MouseLeft();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool releaseEndsDoubleClick_ = false;
};

}  // namespace morv
