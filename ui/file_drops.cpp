/*
 * Lets a window take a dropped local file. The filter is installed on the window, on the children
 * that already accept drops and on scroll-area viewports. It accepts drags that carry a local file
 * URL as copies, and on drop it emits FileDropped with the first local path on a later event-loop
 * turn.
 */
#include "ui/file_drops.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace morv {

FileDropTarget::FileDropTarget(QWidget* window) : QObject(window) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // Only children that exist when the constructor runs and already accept drops get the filter;
    // widgets added later are not watched.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->acceptDrops()) {
            child->installEventFilter(this);
        }
    }
    // A scroll area takes drops through its viewport.
    for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        area->viewport()->installEventFilter(this);
    }
}

// Returns the first URL that names a local file and skips the others; with no data, no URLs or no
// local one it returns empty, which callers take as not theirs.
QString FileDropTarget::FirstLocalFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Without a local file the event falls through to the base filter, so the widget
            // handles it as usual.
            if (FirstLocalFile(drag->mimeData()).isEmpty()) {
                break;
            }
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = FirstLocalFile(drop->mimeData());
            if (path.isEmpty()) {
                break;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Emitting through a zero-delay timer lets the drop event finish before receivers act;
            // the path is captured by value, and with `this` as context the call is dropped if the
            // target is gone.
            QTimer::singleShot(0, this, [this, path] { emit FileDropped(path); });
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morv
