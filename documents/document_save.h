// Saving the pane's text back into the .docx or .odt (or flat .fodt) it came from, in place:
// the main text part is patched (see text_patch.h), every other part of the package is copied
// as stored, and a document whose text did not change is not written at all.
#pragma once

#include <QString>

#include "documents/keep_going.h"
#include "documents/text_patch.h"
#include "documents/transcript_file.h"
#include "file_save/outcome.h"

namespace morv {

// `keepGoing` (keep_going.h) is asked while the document is read, read back and written, and
// between those steps (laying the text over the XML runs to its end once begun). A save it
// stops leaves the file as it was and no temporary file behind, and is stopped. A failure's
// message is for the user.

// The value: whether the file was written (false when it already held this text).
using InPlaceSaving = Outcome<bool, QString>;
InPlaceSaving SaveDocumentInPlace(const QString& path, const QString& paneText,
                                  const TrackedChanges& tracked = {},
                                  const KeepGoing& keepGoing = {});

// Lays `paneText` over the document at `source` and writes the result to `target`, a file in
// the same format (the source is left as it is).
TranscriptSaving SaveDocumentCopy(const QString& source, const QString& target,
                                  const QString& paneText, const TrackedChanges& tracked = {},
                                  const KeepGoing& keepGoing = {});

// Either of the two: in place when `source` and `target` are the same file (nothing is written
// when the text there is already this), otherwise a copy.
TranscriptSaving SaveOverDocument(const QString& source, const QString& target,
                                  const QString& paneText, const TrackedChanges& tracked = {},
                                  const KeepGoing& keepGoing = {});

// The same for a document's bytes: the new bytes, or the old ones when nothing changed. The
// new bytes are read back first and must give `paneText` exactly; a patch that does not is
// refused, so a save never writes a document that no longer opens or has lost an edit. A
// failure says why in the user's words.
struct PatchedDocument {
    bool changed = false;
    QByteArray bytes;
};
using DocumentPatching = Outcome<PatchedDocument, QString>;
DocumentPatching PatchDocumentBytes(const QByteArray& bytes, const QString& paneText,
                                    const TrackedChanges& tracked = {},
                                    const KeepGoing& keepGoing = {});

}  // namespace morv
