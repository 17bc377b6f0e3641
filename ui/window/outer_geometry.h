// Gives a top-level window an outer rectangle (caption and borders included), as stored
// settings describe it. The frame's size is only known once the window manager has framed the
// window, so until the window is first exposed the rectangle is kept and applied then.
#pragma once

#include <QRect>

class QWidget;

namespace morv {

void SetOuterGeometry(QWidget* window, const QRect& outer);

}  // namespace morv
