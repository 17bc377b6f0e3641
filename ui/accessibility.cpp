#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>

#include "ui/window.h"

namespace morv {
namespace {

QAccessibleInterface* WindowAndPanes(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(TForm1::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    // Only frames that are nothing more: labels, panes and the like are asked for under their
    // own class names first and never get here.
    if (className == QLatin1String("QFrame") && object->metaObject() == &QFrame::staticMetaObject) {
        return new QAccessibleWidget(widget, QAccessible::Pane);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(WindowAndPanes);
        return true;
    }();
    (void)installed;
}

void AnnounceLabelText(QLabel* label) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent nameChanged(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleTextUpdateEvent textChanged(label, 0, QString(), label->text());
    QAccessible::updateAccessibility(&textChanged);
}

}  // namespace morv
