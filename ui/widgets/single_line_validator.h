// Keeps a single-line field to one line, as the single-line fields of the desktop platforms
// do: text pasted or dropped into it brings only what comes before its first line break (CR,
// LF, NEL, U+2028 or U+2029), inserted where the caret was; the rest of what was there stays.
// Text set by the program is cut at its first line break too.
//
// QLineEdit asks its validator after every change, with the caret just after the inserted text;
// the field already held one line, so its first line break is in the inserted text, and what
// lies between that break and the caret is what a single-line field drops.
#pragma once

#include <QValidator>

namespace morv {

class SingleLineValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

}  // namespace morv
