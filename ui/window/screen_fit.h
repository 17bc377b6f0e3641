// Where the window goes among the screens: the places of its outer rectangle (caption and borders
// included) against each screen's available area (the screen less the desktop's panels), worked
// out from rectangles alone so that any arrangement of screens can be tried without one.
#pragma once

#include <QList>
#include <QRect>

namespace morv {

// The first start: `outer` centred in `available`, each side shrunk to it where longer.
QRect CentredIn(QSize outer, const QRect& available);

// A stored rectangle stays where it is when every one of `mustShow` (places within the outer
// rectangle, from its top left corner: the caption, the Start button) lies on the screens'
// available areas. Otherwise it goes onto the screen it overlaps most (or, overlapping none,
// the one nearest to it), shrunk to that screen's available area where longer and moved in
// as little as that takes. With no screens at all it stays as it is.
QRect BroughtOnScreen(const QRect& stored, const QList<QRect>& available,
                      const QList<QRect>& mustShow);

}  // namespace morv
