#include "ui/window/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>

#include "ui/widgets/announcer.h"
#include "ui/widgets/link_label.h"
#include "ui/window/window.h"

namespace morv {
namespace {

// The help link is heard as a link, and a screen reader's "press" opens it like a click.
class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return static_cast<LinkLabel*>(widget())->text();
        }
        // Its tool-tip is the page's address, which nobody wants read out.
        if (t == QAccessible::Description) {
            return QStringLiteral("Открыть справку, F1");
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            static_cast<LinkLabel*>(widget())->Activate();
        }
    }
};

QAccessibleInterface* WindowAndPanes(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String(MainWindow::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String(Announcer::staticMetaObject.className())) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
        return new AccessibleLink(static_cast<LinkLabel*>(widget));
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
