/*
 * Works out where a window's outer rectangle goes from plain rectangles. CentredIn puts a
 * first-start size in the middle of one available area. BroughtOnScreen keeps a stored rectangle
 * unless some required part falls outside the union of the available areas; it then picks a home
 * screen and clamps the rectangle into it. The helpers measure overlap area and squared distance
 * in 64 bits, so products of large coordinates cannot overflow int.
 */
#include "ui/window/screen_fit.h"

#include <QRegion>
#include <algorithm>
#include <limits>

namespace morv {
namespace {

// How far `point` is from `area`, squared; 0 inside it.
qint64 DistanceSquared(const QRect& area, const QPoint& point) {
    // QRect::right() is left()+width()-1, so a point on the last column counts as inside and gets
    // dx 0.
    const qint64 dx = point.x() < area.left()    ? area.left() - point.x()
                      : point.x() > area.right() ? point.x() - area.right()
                                                 : 0;
    const qint64 dy = point.y() < area.top()      ? area.top() - point.y()
                      : point.y() > area.bottom() ? point.y() - area.bottom()
                                                  : 0;
    return dx * dx + dy * dy;
}

qint64 Area(const QRect& rect) {
    // A window that misses a screen intersects it in an empty rectangle, which counts as 0 here.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The screen the window belongs on: the one it overlaps most, else the nearest.
QRect HomeScreen(const QRect& window, const QList<QRect>& available) {
    QRect home = available.front();
    // Starting below zero makes the first screen win even with no overlap. Only a strictly larger
    // overlap replaces it, so ties keep the earlier screen. front() needs a non-empty list, which
    // BroughtOnScreen checks first.
    qint64 most = -1;
    for (const QRect& screen : available) {
        const qint64 overlap = Area(screen.intersected(window));
        if (overlap > most) {
            most = overlap;
            home = screen;
        }
    }
    if (most > 0) {
        return home;
    }
    // No screen overlaps, so the nearest is chosen by the window's centre. For example, a centre
    // at (-100, 50) beside a screen starting at x 0 scores 10000.
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (const QRect& screen : available) {
        const qint64 distance = DistanceSquared(screen, window.center());
        if (distance < nearest) {
            nearest = distance;
            home = screen;
        }
    }
    return home;
}

}  // namespace

QRect CentredIn(QSize outer, const QRect& available) {
    // boundedTo keeps both offsets non-negative. For example, 800x600 in a 1920x1040 area at (0,
    // 0) goes to (560, 220).
    const QSize size = outer.boundedTo(available.size());
    return QRect(available.left() + (available.width() - size.width()) / 2,
                 available.top() + (available.height() - size.height()) / 2, size.width(),
                 size.height());
}

QRect BroughtOnScreen(const QRect& stored, const QList<QRect>& available,
                      const QList<QRect>& mustShow) {
    if (available.isEmpty()) {
        return stored;
    }
    QRegion screens;
    for (const QRect& screen : available) {
        screens += screen;
    }
    const bool shows = std::all_of(mustShow.begin(), mustShow.end(), [&](const QRect& part) {
        // Each part is relative to the top left and clipped to the window, so a part jutting
        // beyond the window is not required. Subtracting every screen lets a part spanning two
        // adjacent screens still count as shown. An empty mustShow keeps the rectangle.
        const QRect placed = part.translated(stored.topLeft()).intersected(stored);
        return QRegion(placed).subtracted(screens).isEmpty();
    });
    if (shows) {
        return stored;
    }
    const QRect home = HomeScreen(stored, available);
    const QSize size = stored.size().boundedTo(home.size());
    // Since size is bounded by home's size, the upper bound is never below home.left(), as
    // std::clamp requires. For example, with home 0..1920, width 800 and a stored left of 1500,
    // the result is 1120.
    const int left =
        std::clamp(stored.left(), home.left(), home.left() + home.width() - size.width());
    const int top =
        std::clamp(stored.top(), home.top(), home.top() + home.height() - size.height());
    return QRect(QPoint(left, top), size);
}

}  // namespace morv
