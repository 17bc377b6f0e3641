// Docking as a classic form designer does it: each widget is docked to the bottom or the left
// of the space the earlier ones left over, with a fixed extent (height or width), and one
// widget fills what remains. Extents are kept even when the space is too small; the rest is
// clipped, never squeezed, and the layout asks for no minimum size, so a window can be made
// as small as its owner wishes.
#pragma once

#include <QLayout>
#include <vector>

namespace morv {

enum class Dock { Bottom, Left, Fill };

class DockLayout : public QLayout {
    Q_OBJECT
public:
    explicit DockLayout(QWidget* parent);
    ~DockLayout() override;

    // Docks in the order of the calls; `extent` is ignored for Dock::Fill.
    void AddDocked(QWidget* widget, Dock dock, int extent = 0);
    void SetExtent(QWidget* widget, int extent);
    int Extent(QWidget* widget) const;

    void addItem(QLayoutItem* item) override;  // docked as Fill
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        Dock dock;
        int extent;
    };
    std::vector<Entry> entries_;
};

}  // namespace morv
