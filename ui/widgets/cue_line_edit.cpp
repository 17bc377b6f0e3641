/*
 * The placeholder is cleared when the field takes the focus and set back from the stored cue when
 * it loses it, so the cue never shows while focused. The validator keeps the text to one line.
 */
#include "ui/widgets/cue_line_edit.h"

#include "ui/widgets/single_line_validator.h"

namespace morv {

CueLineEdit::CueLineEdit(const QString& text, const QString& cueText, QWidget* parent)
    : QLineEdit(parent), cueText_(cueText) {
    setValidator(new SingleLineValidator(this));
    setText(text);
    setPlaceholderText(cueText_);
}

void CueLineEdit::focusInEvent(QFocusEvent* event) {
    setPlaceholderText(QString());
    QLineEdit::focusInEvent(event);
}

void CueLineEdit::focusOutEvent(QFocusEvent* event) {
    setPlaceholderText(cueText_);
    QLineEdit::focusOutEvent(event);
}

}  // namespace morv
