#include "ui/widgets/spin_field.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProxyStyle>
#include <algorithm>

#include "settings/integer_text.h"

namespace morv {
namespace {

// Holding an arrow button: the first repeat after 400 ms, then one every 100 ms.
class SpinRepeatStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_SpinBox_ClickAutoRepeatThreshold) {
            return 400;
        }
        if (hint == SH_SpinBox_ClickAutoRepeatRate) {
            return 100;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* SharedRepeatStyle() {
    static QPointer<SpinRepeatStyle> style;
    if (!style) {
        style = new SpinRepeatStyle;
        style->setParent(qApp);  // lives as long as the application
    }
    return style;
}

bool IsTypable(QChar ch) {
    static const QString decimalSeparator = QLocale::system().decimalPoint();
    return (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-' || decimalSeparator.contains(ch);
}

}  // namespace

SpinField::SpinField(int minimum, int maximum, int value, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum) {
    setStyle(SharedRepeatStyle());
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    SetValue(value);
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinField::TextChanged);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent changed(this, Value());
            QAccessible::updateAccessibility(&changed);
        }
    });
    // QAbstractSpinBox turns drops off; dropped text is taken under the rule pasted text is.
    lineEdit()->setAcceptDrops(true);
    // A paste or a drop that validate() refused.
    connect(lineEdit(), &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
}

int SpinField::Value() const {
    return ReadIntegerText(text().toStdU16String(), 0);
}

void SpinField::SetValue(int value) {
    SetText(QString::number(std::clamp(value, minimum_, maximum_)));
}

void SpinField::SetText(const QString& text) {
    lineEdit()->setText(text);
}

void SpinField::stepBy(int steps) {
    const long long stepped = static_cast<long long>(Value()) + steps;
    SetValue(static_cast<int>(std::clamp<long long>(stepped, minimum_, maximum_)));
}

// Typed characters are sifted in keyPressEvent; what reaches the field in one piece, by a paste
// or a drop, is held to the same rule here: the line edit takes back an insertion that turns
// the text Invalid. Text put in by the program is shown whatever it holds, and any text of
// typable characters stands, readable or not.
QValidator::State SpinField::validate(QString& input, int&) const {
    const bool typable = std::all_of(input.cbegin(), input.cend(), IsTypable);
    return typable ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const {
    if (isReadOnly()) {
        return StepNone;
    }
    return StepUpEnabled | StepDownEnabled;
}

void SpinField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QApplication::beep();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (!command && typed.size() == 1 && typed.front().isPrint() && !IsTypable(typed.front())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinField::focusOutEvent(QFocusEvent* event) {
    if (const auto value = ReadIntegerText(text().toStdU16String());
        value && (*value < minimum_ || *value > maximum_)) {
        SetValue(*value);
    }
    QAbstractSpinBox::focusOutEvent(event);
}

}  // namespace morv
