/*
 * Holds the checkable action for recording edits as tracked changes, turns its state into the
 * TrackedChanges the next save uses, and supplies the static Word save kind.
 */
#include "ui/files/document_saving.h"

#include <QAction>
#include <QDateTime>
#include <QWidget>

#include "documents/change_author.h"

namespace morv {

DocumentSaving::DocumentSaving(QWidget* window)
    : QObject(window),
      trackChanges_(new QAction(QStringLiteral("Записывать правки как исправления"), this)) {
    trackChanges_->setCheckable(true);
}

bool DocumentSaving::TrackChanges() const {
    return trackChanges_->isChecked();
}

void DocumentSaving::SetTrackChanges(bool on) {
    trackChanges_->setChecked(on);
}

TrackedChanges DocumentSaving::Changes() const {
    TrackedChanges tracked;
    // When the action is off, a default TrackedChanges is returned with no author or time filled
    // in.
    if (TrackChanges()) {
        tracked.on = true;
        tracked.author = UserNameForChanges();
        // The time is taken at each call, in UTC, so every save carries its own moment.
        tracked.time = QDateTime::currentDateTimeUtc();
    }
    return tracked;
}

const SaveKind& DocumentSaving::WordKind() {
    static const SaveKind kind{QStringLiteral("Документ Word (*.docx)"), QStringLiteral("docx")};
    return kind;
}

}  // namespace morv
