// Saving an opened .docx or .odt as what it is (documents/document_save.h): the user's edits
// laid over the document, optionally as tracked changes signed with the user's name, so that
// the transcriber sees every fix in the word processor.
#pragma once

#include <QObject>
#include <QString>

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

    // The save kind a document offers first: "Документ Word (*.docx)" for Word.
    static const SaveKind& WordKind();

private:
    QAction* trackChanges_;
};

}  // namespace morv
