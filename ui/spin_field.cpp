/*
 * An integer spin field whose line edit accepts any text, since validate always answers
 * Acceptable. Value reads the text through ReadIntegerText, while SetValue and the arrow steps
 * write a number clamped to the range. Typed characters are limited to digits, signs and the
 * locale's decimal separator, and Return beeps. On losing focus, a readable value outside the
 * range is pulled back into it. All fields share one proxy style that sets the arrows' repeat
 * timing.
 */
#include "ui/spin_field.h"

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
    // A QPointer, so that once the application has deleted the style (its parent) a new one is
    // made instead of a dangling pointer being returned.
    static QPointer<SpinRepeatStyle> style;
    if (!style) {
        style = new SpinRepeatStyle;
        style->setParent(qApp);  // lives as long as the application
    }
    return style;
}

bool IsTypable(QChar ch) {
    // Read once from the system locale and kept as a string, so contains() works whatever the
    // separator's length.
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
    // Summed in long long so that a value at INT_MAX plus a step cannot overflow: maximum 10,
    // value 9 and two steps up give 11, clamped to 10.
    const long long stepped = static_cast<long long>(Value()) + steps;
    SetValue(static_cast<int>(std::clamp<long long>(stepped, minimum_, maximum_)));
}

QValidator::State SpinField::validate(QString&, int&) const {
    return QValidator::Acceptable;  // any text may stand in the field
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
    // Only single printable characters without Ctrl or Alt are checked, so shortcuts, arrows and
    // Backspace still reach the base class.
    if (!command && typed.size() == 1 && typed.front().isPrint() && !IsTypable(typed.front())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinField::focusOutEvent(QFocusEvent* event) {
    // Text that cannot be read as a number is left as it stands; 250 with a maximum of 100 is
    // rewritten as 100.
    if (const auto value = ReadIntegerText(text().toStdU16String());
        value && (*value < minimum_ || *value > maximum_)) {
        SetValue(*value);
    }
    QAbstractSpinBox::focusOutEvent(event);
}

}  // namespace morv
