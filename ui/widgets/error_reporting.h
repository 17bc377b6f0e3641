// What happens to an error that nothing in the program handles: its message is shown in an
// error box under the application's title, a full stop appended when the message's last
// character sorts after "." (so "Unable to write to /x/Morv.ini" ends with one), and the
// program carries on with what it was doing, running or ending.
//
// Two layers make sure no exception ever unwinds through Qt's own code: every handler of the
// window runs inside RunGuarded, and MorvApplication::notify catches whatever still escapes
// an event handler.
#pragma once

#include <QApplication>
#include <QString>

namespace morv {

QString WithFullStop(const QString& message);

// Shows the exception being handled (call only inside a catch block). Never throws.
void ReportCurrentException() noexcept;

template <typename Action>
void RunGuarded(Action&& action) noexcept {
    try {
        action();
    } catch (...) {
        ReportCurrentException();
    }
}

class MorvApplication : public QApplication {
    Q_OBJECT
public:
    MorvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace morv
