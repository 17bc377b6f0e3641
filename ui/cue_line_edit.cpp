/*
 * A line edit that shows its cue text as the placeholder only while it lacks focus: gaining focus
 * clears the placeholder and losing it puts the stored cue back.
 */
#include "ui/cue_line_edit.h"

namespace morv {

CueLineEdit::CueLineEdit(const QString& text, const QString& cueText, QWidget* parent)
    : QLineEdit(text, parent), cueText_(cueText) {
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
