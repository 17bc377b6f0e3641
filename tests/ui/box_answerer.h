// Answers modal message boxes as a user would: every 10 ms it looks for the active modal box,
// records what it shows (and, if asked, what the window's report pane holds at that moment),
// then presses Enter in it, or clicks the button it was told to choose where the box has one.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace morv::testing {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QString snapshot;  // what the `snapshot` function returned while the box was open
};

class BoxAnswerer {
public:
    explicit BoxAnswerer(std::function<QString()> snapshot = {}) : snapshot_(std::move(snapshot)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }

    const std::vector<SeenBox>& Seen() const { return seen_; }

    // From now on, a box with this button gets it clicked instead of Enter.
    void AnswerWith(QMessageBox::StandardButton button) { answer_ = button; }

private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == last_) {
            return;
        }
        last_ = box;
        seen_.push_back(
            {box->windowTitle(), box->text(), box->icon(), snapshot_ ? snapshot_() : QString()});
        if (QAbstractButton* button = box->button(answer_)) {
            button->click();
        } else {
            QTest::keyClick(box, Qt::Key_Return);
        }
    }

    QTimer timer_;
    std::function<QString()> snapshot_;
    std::vector<SeenBox> seen_;
    QMessageBox::StandardButton answer_ = QMessageBox::NoButton;
    QPointer<QMessageBox> last_;  // boxes live on the stack: one may reuse the last address
};

}  // namespace morv::testing
