// Saving the pane's text back into the .docx or .odt (or flat .fodt) it came from, in place:
// the main text part is patched (see text_patch.h), every other part of the package is copied
// as stored, and a document whose text did not change is not written at all.
#pragma once

#include <QString>

#include "documents/keep_going.h"
#include "documents/text_patch.h"

namespace morv {

// `keepGoing` (keep_going.h) is asked while the document is read, read back and written, and
// between those steps (laying the text over the XML runs to its end once begun). A save it
// stops leaves the file as it was and no temporary file behind.

struct DocumentSave {
    QString error;         // empty on success; otherwise a message for the user
    bool written = false;  // false when the file already held this text
    bool stopped = false;  // keepGoing said no (error is SaveStoppedMessage then)
};

DocumentSave SaveDocumentInPlace(const QString& path, const QString& paneText,
                                 const TrackedChanges& tracked = {},
                                 const KeepGoing& keepGoing = {});

// Lays `paneText` over the document at `source` and writes the result to `target`, a file in
// the same format (the source is left as it is).
QString SaveDocumentCopy(const QString& source, const QString& target, const QString& paneText,
                         const TrackedChanges& tracked = {}, const KeepGoing& keepGoing = {});

// The same for a document's bytes: the new bytes, or the old ones when nothing changed. The
// new bytes are read back first and must give `paneText` exactly; a patch that does not is
// refused, so a save never writes a document that no longer opens or has lost an edit.
struct PatchedDocument {
    QString failure;  // why not, in the user's words; empty on success
    bool changed = false;
    bool stopped = false;  // keepGoing said no: neither bytes nor a failure
    QByteArray bytes;
};
PatchedDocument PatchDocumentBytes(const QByteArray& bytes, const QString& paneText,
                                   const TrackedChanges& tracked = {},
                                   const KeepGoing& keepGoing = {});

}  // namespace morv
