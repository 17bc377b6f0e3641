// Saving an opened .docx or .odt as what it is: the user's edits laid over the document in
// place (or over a copy of it in its own format, for Save As), optionally as tracked changes
// signed with the user's name, so that the transcriber sees every fix in the word processor.
#pragma once

#include <QObject>
#include <QString>

#include "documents/keep_going.h"
#include "documents/text_patch.h"
#include "ui/files/file_chooser.h"

class QAction;
class QWidget;

namespace morv {

class DocumentSaving : public QObject {
    Q_OBJECT
public:
    explicit DocumentSaving(QWidget* window);

    // "Записывать правки как исправления", checkable; kept in Morv.ini.
    QAction* TrackChangesAction() const { return trackChanges_; }
    bool TrackChanges() const;
    void SetTrackChanges(bool on);

    // How the next save records the edits: as tracked changes, from whom and when, or not.
    TrackedChanges Changes() const;

    // Writes `paneText` over the document at `source` and saves it at `target` (the same path
    // for a save in place; nothing is written when the text there is already this). An empty
    // string on success, otherwise a message for the user. Touches no widget: it may run on a
    // worker thread, asking `keepGoing` as the documents' saves do.
    static QString Save(const QString& source, const QString& target, const QString& paneText,
                        const TrackedChanges& tracked, const KeepGoing& keepGoing = {});

    // Whether the document at `source` can be saved as `target` this way: in place, or a
    // package (.docx, .odt) under a name that is not a flat file's (.fodt), and a flat file
    // under one that is not a package's.
    static bool SameFormat(const QString& source, const QString& target);

    // The save kind a document offers first: "Документ Word (*.docx)" for Word.
    static const SaveKind& WordKind();

private:
    QAction* trackChanges_;
};

// Who the tracked changes are from: the account's full name, or its login name.
QString UserNameForChanges();

}  // namespace morv
