// Has a screen reader speak a short text at once, without taking the focus and without waiting
// for the user.
//
// Qt 6.4 has no announcement call, Orca ignores a label's change of name, and a message box
// holds the user until it is closed. What Orca does speak as it comes is an object with the
// role of a notification that becomes showing: it says the role ("уведомление") and the
// object's name. The announcer is such an object: a widget that paints nothing and takes no
// input, one pixel in a corner of its parent. Each Announce gives it the text as its name and
// shows it anew.
//
// While the window is not the active one (a notice box is open over it, say), the text waits
// until the window is active again: a screen reader speaks the window it returns to first,
// and that speech would cut the announcement short.
#pragma once

#include <QString>
#include <QWidget>

namespace morv {

class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    void Announce(const QString& text);

    // The last text given, spoken or still waiting for the window.
    QString Text() const { return text_; }
    bool Waiting() const { return waiting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowNow();

    QString text_;
    bool waiting_ = false;
};

}  // namespace morv
