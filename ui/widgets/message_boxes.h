// The two kinds of modal box the program shows. Both take their caption explicitly (the
// application's title) and show their text as plain text, so that marks such as "<" typed
// into the custom pair can never be taken for markup.
#pragma once

class QString;
class QWidget;

namespace morv {

// A notice: the text, one OK button, no icon, centred over `parent`. Returns when closed.
void ShowNotice(QWidget* parent, const QString& title, const QString& text);

// An error: the text, one OK button, the stop icon. Returns when closed.
void ShowErrorBox(QWidget* parent, const QString& title, const QString& text);

}  // namespace morv
