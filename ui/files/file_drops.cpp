/*
 * Watches the window, each descendant that takes drops when this is built, and every scroll area's
 * viewport. It accepts drags carrying local files as a copy, and turns a drop into a queued
 * FilesDropped. Other drags fall through to the watched object's own handling.
 */
#include "ui/files/file_drops.h"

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
    // Only children that accept drops at this moment are watched; controls added later are not.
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

QStringList FileDropTarget::LocalFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        // URLs that are not local are skipped. A drag carrying only those yields an empty list and
        // is passed on.
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    return files;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so this one cast serves both event
            // types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(drag->mimeData()).isEmpty()) {
                break;
            }
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            // Returning true keeps the control under the pointer from handling the drag itself.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = LocalFiles(drop->mimeData());
            if (paths.isEmpty()) {
                break;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The paths are captured by value. With `this` as context, the call is dropped if the
            // target is destroyed before the loop's next turn.
            QTimer::singleShot(0, this, [this, paths] { emit FilesDropped(paths); });
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morv
