// Saving the pane's text back into the .docx or .odt (or flat .fodt) it came from, in place:
// the main text part is patched (see text_patch.h), every other part of the package is copied
// as stored, and a document whose text did not change is not written at all.
#pragma once

#include <QString>

#include "documents/text_patch.h"

namespace morv {

struct DocumentSave {
    QString error;         // empty on success; otherwise a message for the user
    bool written = false;  // false when the file already held this text
};

DocumentSave SaveDocumentInPlace(const QString& path, const QString& paneText,
                                 const TrackedChanges& tracked = {});

// Lays `paneText` over the document at `source` and writes the result to `target`, a file in
// the same format (the source is left as it is).
QString SaveDocumentCopy(const QString& source, const QString& target, const QString& paneText,
                         const TrackedChanges& tracked = {});

// The same for a document's bytes: the new bytes, or the old ones when nothing changed. The
// new bytes are read back first and must give `paneText` exactly; a patch that does not is
// refused, so a save never writes a document that no longer opens or has lost an edit.
struct PatchedDocument {
    QString failure;  // why not, in the user's words; empty on success
    bool changed = false;
    QByteArray bytes;
};
PatchedDocument PatchDocumentBytes(const QByteArray& bytes, const QString& paneText,
                                   const TrackedChanges& tracked = {});

}  // namespace morv
