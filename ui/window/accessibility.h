// How the window presents itself to assistive tools (screen readers, over AT-SPI on Linux).
//
// Qt exposes a top-level plain QWidget as a filler and a QFrame as a frame, so a screen reader
// takes the first unnamed panel for the window, finds it inactive and drops every later focus
// change. InstallAccessibleRoles gives the main window the role of a window and every plain
// frame the role of a pane; the help link is a link, and the announcer (announcer.h) a
// notification. The rest is done where the controls are made: names, buddy labels,
// the spin fields' value properties.
#pragma once

class QLabel;

namespace morv {

// Idempotent; call before the window is shown.
void InstallAccessibleRoles();

// Tells assistive tools that `label` now says what it says, even when a run ended with the
// same text as the one before: Qt 6.4 has no announcement call, so this sends the name and
// text change events a label can have. Costs nothing while no assistive tool listens.
void AnnounceLabelText(QLabel* label);

}  // namespace morv
