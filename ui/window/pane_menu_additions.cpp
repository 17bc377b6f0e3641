#include "ui/window/pane_menu_additions.h"

#include <QAction>
#include <QChildEvent>
#include <QMenu>
#include <algorithm>

namespace morv {

PaneMenuAdditions::PaneMenuAdditions(QWidget* pane, QAction* after, QList<QAction*> additions)
    : QObject(pane), pane_(pane), after_(after), additions_(std::move(additions)) {
    pane_->installEventFilter(this);
}

// The menu is made a child of the pane, filled, then shown; it is polished on its way to the
// screen, before it says it is about to show, which is when the rest goes in.
bool PaneMenuAdditions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pane_ && event->type() == QEvent::ChildPolished) {
        auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child());
        if (menu != nullptr && !menu->property("morvCompleted").toBool()) {
            menu->setProperty("morvCompleted", true);
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { Complete(menu); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void PaneMenuAdditions::Complete(QMenu* menu) {
    const QList<QAction*> entries = menu->actions();
    const qsizetype at = entries.indexOf(after_);
    QAction* before = at >= 0 ? entries.value(at + 1) : nullptr;
    menu->insertActions(before, additions_);
    for (QAction* entry : entries) {
        const QMenu* submenu = entry->menu();
        if (submenu == nullptr || submenu->actions().isEmpty()) {
            continue;
        }
        const QList<QAction*> inner = submenu->actions();
        if (std::none_of(inner.begin(), inner.end(), [](QAction* a) { return a->isEnabled(); })) {
            entry->setEnabled(false);
        }
    }
}

}  // namespace morv
