/*
 * Turns an exception that reached the top of a handler into an error box. CurrentExceptionMessage
 * reads the exception in flight, WithFullStop closes the message, and ReportCurrentException shows
 * it over the active window.
 */
#include "ui/widgets/error_reporting.h"

#include <exception>

#include "ui/widgets/app_title.h"
#include "ui/widgets/message_boxes.h"

namespace morv {
namespace {

QString CurrentExceptionMessage() {
    try {
        // Rethrows the exception being handled, so this works only inside a catch block; a
        // std::exception gives its what() text, anything else a fixed message.
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace

QString WithFullStop(const QString& message) {
    // "Disk full" ends in 'l', which sorts after '.', so it gains a full stop; "Done!" ends in
    // '!', which sorts before it, so it stays as it is.
    if (!message.isEmpty() && message.back() > u'.') {
        return message + u'.';
    }
    return message;
}

void ReportCurrentException() noexcept {
    try {
        const QString text = WithFullStop(CurrentExceptionMessage());
        ShowErrorBox(QApplication::activeWindow(), ApplicationTitle(), text);
    } catch (...) {
        // Not even the box could be shown (out of memory): carry on silently.
    }
}

MorvApplication::MorvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool MorvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException();
        // After the report the event counts as not handled.
        return false;
    }
}

}  // namespace morv
