// Before a save as OpenDocument: characters XML cannot carry (a form feed, a vertical tab, other
// control characters, U+FFFE, U+FFFF, unpaired surrogates) are written as U+FFFD, and the user
// is told so first and may cancel.
#pragma once

#include <QString>

class QWidget;

namespace morv {

// True when the text has none of them, or the user agrees to the replacement.
bool AgreeToOdtReplacements(QWidget* window, const QString& title, const QString& paneText);

}  // namespace morv
