/*
 * Lays out child widgets in the order they were added. A bottom entry takes a strip of its extent
 * off the bottom of the free space, a left entry a column off its left, and a fill entry gets
 * whatever is free at that point. Extents are stored per entry and sum into the size hint. The
 * layout owns its items and deletes them.
 */
#include "ui/widgets/dock_layout.h"

#include <QWidget>
#include <algorithm>

namespace morv {

DockLayout::DockLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // No size constraint, so the layout does not fix the parent's size from its hint or minimum.
    setSizeConstraint(QLayout::SetNoConstraint);
}

DockLayout::~DockLayout() {
    for (const Entry& entry : entries_) {
        delete entry.item;
    }
}

void DockLayout::AddDocked(QWidget* widget, Dock dock, int extent) {
    addChildWidget(widget);
    entries_.push_back({new QWidgetItem(widget), dock, extent});
    invalidate();
}

void DockLayout::SetExtent(QWidget* widget, int extent) {
    for (Entry& entry : entries_) {
        if (entry.item->widget() == widget) {
            entry.extent = extent;
        }
    }
    // activate() applies the new extent to the widgets at once, not at the layout's next pending
    // update.
    invalidate();
    activate();
}

int DockLayout::Extent(QWidget* widget) const {
    for (const Entry& entry : entries_) {
        if (entry.item->widget() == widget) {
            return entry.extent;
        }
    }
    return 0;
}

void DockLayout::addItem(QLayoutItem* item) {
    // Items added through QLayout's own calls fill the free space, with no extent.
    entries_.push_back({item, Dock::Fill, 0});
    invalidate();
}

int DockLayout::count() const {
    return int(entries_.size());
}

QLayoutItem* DockLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? entries_[size_t(index)].item : nullptr;
}

QLayoutItem* DockLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = entries_[size_t(index)].item;
    entries_.erase(entries_.begin() + index);
    invalidate();
    return item;
}

QSize DockLayout::sizeHint() const {
    QSize hint(0, 0);
    for (const Entry& entry : entries_) {
        if (entry.dock == Dock::Left) {
            hint.rwidth() += entry.extent;
        } else if (entry.dock == Dock::Bottom) {
            hint.rheight() += entry.extent;
        }
    }
    return hint;
}

QSize DockLayout::minimumSize() const {
    return QSize(0, 0);
}

void DockLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    int left = rect.left();
    int right = rect.left() + rect.width();  // one past the space still free
    int top = rect.top();
    int bottom = rect.top() + rect.height();
    for (const Entry& entry : entries_) {
        QWidget* widget = entry.item->widget();
        QRect place;
        switch (entry.dock) {
            case Dock::Bottom:
                // Example: rect 800×600 at 0,0, a bottom entry of 100 and then a left entry of 200
                // give (0,500,800,100) and (0,0,200,500); a fill entry after them gets
                // (200,0,600,500).
                place = QRect(left, bottom - entry.extent, std::max(0, right - left), entry.extent);
                bottom -= entry.extent;
                break;
            case Dock::Left:
                place = QRect(left, top, entry.extent, std::max(0, bottom - top));
                left += entry.extent;
                break;
            case Dock::Fill:
                // max(0, …) keeps the free width or height from going negative when the extents
                // add up to more than rect.
                place = QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
                break;
        }
        if (widget) {
            widget->setGeometry(place);
        } else {
            entry.item->setGeometry(place);
        }
    }
}

}  // namespace morv
