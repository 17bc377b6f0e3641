// The window's own entries in the source pane's menu, which the file commands build each time
// it opens (transcript_commands.h): the options that belong to the window go after the file
// commands' own, and a submenu all of whose entries are disabled (the encodings, for a
// document) is disabled itself, so that it says at once that it offers nothing.
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace morv {

class PaneMenuAdditions : public QObject {
    Q_OBJECT
public:
    // `pane`'s menus get `additions` after `after` (at the end without it).
    PaneMenuAdditions(QWidget* pane, QAction* after, QList<QAction*> additions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Complete(QMenu* menu);

    QWidget* pane_;
    QAction* after_;
    QList<QAction*> additions_;
};

}  // namespace morv
