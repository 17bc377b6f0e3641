// Loading and saving Morv.ini. FormCreate calls LoadSettings after the layout has given every
// control its designed value and before the window is first shown; FormDestroy calls
// SaveSettings once, after the window has been hidden. An exception from either is shown in
// an error box (see error_reporting.h).
//
// The stored outer rectangle can only be applied once the window manager has framed the
// window: hand it to SetOuterGeometry (outer_geometry.h) from LoadSettings, and it is applied
// when the window is first exposed. Read it back with frameGeometry().
#include "ui/window.h"

namespace morv {

void TForm1::LoadSettings() {}

void TForm1::SaveSettings() {}

}  // namespace morv
