// Files dragged from a file manager onto the window: the window and every control in it that
// takes drops (both panes included) accept a drag that carries local files, and a drop hands
// them all on (the window opens the first itself and each other in a window of its own). Drags
// without a local file (text, a web address) go on to the control as before.
//
// The drop is answered at once and FilesDropped comes afterwards from the event loop, so that
// whatever it opens (a question, an error box) does not keep the dragging program waiting.
#pragma once

#include <QObject>

class QMimeData;
class QWidget;

namespace morv {

class FileDropTarget : public QObject {
    Q_OBJECT
public:
    // Watches `window` and its current descendants.
    explicit FileDropTarget(QWidget* window);

    // The local files a drag carries, in its order; empty when it carries none.
    static QStringList LocalFiles(const QMimeData* data);

signals:
    void FilesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace morv
