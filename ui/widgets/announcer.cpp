#include "ui/widgets/announcer.h"

#include <QEvent>
#include <QTimer>

namespace morv {

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
    window()->installEventFilter(this);
}

void Announcer::Announce(const QString& text) {
    text_ = text;
    if (!window()->isActiveWindow()) {
        waiting_ = true;
        return;
    }
    ShowNow();
}

void Announcer::ShowNow() {
    waiting_ = false;
    // Hidden first, so that the same text twice is still a notification that appears twice.
    hide();
    setAccessibleName(text_);
    show();
}

bool Announcer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window() && event->type() == QEvent::WindowActivate && waiting_) {
        // After the activation has been told: its focus event comes first.
        QTimer::singleShot(0, this, [this] {
            if (waiting_ && window()->isActiveWindow()) {
                ShowNow();
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace morv
