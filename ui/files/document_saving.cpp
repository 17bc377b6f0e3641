#include "ui/files/document_saving.h"

#include <pwd.h>
#include <unistd.h>

#include <QAction>
#include <QDateTime>
#include <QWidget>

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
    if (TrackChanges()) {
        tracked.on = true;
        tracked.author = UserNameForChanges();
        tracked.time = QDateTime::currentDateTimeUtc();
    }
    return tracked;
}

const SaveKind& DocumentSaving::WordKind() {
    static const SaveKind kind{QStringLiteral("Документ Word (*.docx)"), QStringLiteral("docx")};
    return kind;
}

QString UserNameForChanges() {
    if (const passwd* user = ::getpwuid(::getuid())) {
        const QString fullName = QString::fromLocal8Bit(user->pw_gecos).section(u',', 0, 0);
        if (!fullName.trimmed().isEmpty())
            return fullName.trimmed();
        if (user->pw_name && *user->pw_name)
            return QString::fromLocal8Bit(user->pw_name);
    }
    const QString login = qEnvironmentVariable("USER");
    return login.isEmpty() ? QStringLiteral("Morv") : login;
}

}  // namespace morv
