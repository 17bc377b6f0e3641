// A spin field whose value is its text read by the Integer text rule, or 0 when that reading
// fails. Unlike QSpinBox it never rewrites what the user typed: unreadable text stays as typed,
// and a readable number outside the range is brought into it only when the field loses the
// focus. The arrows and the Up and Down keys step by 1 within the range (holding an arrow
// repeats after 400 ms, then every 100 ms). Typed characters other than digits, "+", "-" and
// the locale's decimal separator are refused with a beep, and so is pasted or dropped text
// that holds any other character: it is not inserted at all. Enter only beeps. Entering the
// field from the keyboard selects its whole text. Assistive tools read the value and the
// range through the properties below, and hear of every change of the value.
#pragma once

#include <QAbstractSpinBox>

namespace morv {

class SpinField : public QAbstractSpinBox {
    Q_OBJECT
    // The names Qt's accessibility reads from a spin box.
    Q_PROPERTY(int value READ Value WRITE SetValue NOTIFY TextChanged)
    Q_PROPERTY(int minimum READ Minimum CONSTANT)
    Q_PROPERTY(int maximum READ Maximum CONSTANT)
    Q_PROPERTY(int singleStep READ SingleStep CONSTANT)
public:
    SpinField(int minimum, int maximum, int value, QWidget* parent = nullptr);

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    static int SingleStep() { return 1; }

    // The text read as an integer (0 when unreadable), not clamped.
    int Value() const;
    // Brings the value into the range and shows it in decimal.
    void SetValue(int value);
    // Shows the text as it is, as if typed.
    void SetText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    // Every change of the text: typing, pasting, stepping, setting.
    void TextChanged(const QString& text);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int minimum_;
    int maximum_;
};

}  // namespace morv
