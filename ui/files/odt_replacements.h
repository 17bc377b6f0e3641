// Before a save as OpenDocument: characters XML cannot carry (a form feed, a vertical tab, other
// control characters, U+FFFE, U+FFFF, unpaired surrogates) are written as U+FFFD, and the user
// is told so first and may cancel.
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace morv {

// True when there are none (`count`: documents/save_plan.h), or the user agrees to the
// replacement.
bool AgreeToOdtReplacements(QWidget* window, const QString& title, qsizetype count);

}  // namespace morv
