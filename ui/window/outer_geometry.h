// Gives a top-level window an outer rectangle (caption and borders included), as stored
// settings describe it. The frame's size is only known once the window manager has framed the
// window, so until the window is first exposed the rectangle is kept and applied then.
#pragma once

#include <QMargins>
#include <QRect>
#include <functional>

class QWidget;

namespace morv {

void SetOuterGeometry(QWidget* window, const QRect& outer);

// The same for a rectangle that depends on the frame (a client size to keep, a place on the
// screens to find): `outer` is asked with the frame's margins, none until the window is
// framed, and asked again once it is.
void SetOuterGeometry(QWidget* window, std::function<QRect(const QMargins& frame)> outer);

}  // namespace morv
