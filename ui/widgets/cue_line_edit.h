// A single-line edit whose cue text shows, greyed, only while the field is empty and does not
// have the focus (QLineEdit keeps showing its placeholder while focused). It holds one line:
// pasted and dropped text keeps only what comes before its first line break
// (single_line_validator.h).
#pragma once

#include <QLineEdit>

namespace morv {

class CueLineEdit : public QLineEdit {
    Q_OBJECT
public:
    CueLineEdit(const QString& text, const QString& cueText, QWidget* parent = nullptr);

    QString CueText() const { return cueText_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString cueText_;
};

}  // namespace morv
