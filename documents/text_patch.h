// Lays the pane's edited text over a document's main XML part, changing only what changed.
//
// Paragraphs whose text is the same keep their XML byte for byte. In a changed paragraph each
// run (Word's w:r, OpenDocument's text:span) keeps its properties and its place: characters
// the user removed leave their runs, a run left with nothing in it goes, and typed text takes
// the run where it lands (the run of the character before it, else of the one after). A new
// paragraph break splits the paragraph and its runs, the new paragraph taking a copy of the
// paragraph's and the run's properties; Word's paragraph mark, with a tracked change of its own
// (a deleted mark joins the paragraph to the next) and a section break, stays at the end of the
// last part (word_paragraph_mark.h). A removed break joins two paragraphs: the first one keeps
// its element (a heading stays a heading) and properties, takes in the second one's content
// and ends with the second one's mark; two OpenDocument list items joined become one. A new
// paragraph between unchanged ones copies the properties of the one before it. What the pane
// does not show (tracked deletions, field codes, notes and comment anchors, bookmarks, frames
// and drawings) stays where it was. Copies get Word revision numbers of their own.
//
// With tracked changes on, each changed stretch becomes a deletion of the old text and an
// insertion of the new one (Word's w:del and w:ins, with new or deleted paragraph marks;
// OpenDocument's text:changed-region, the deleted text kept in the region), signed with the
// author and time, so that accepting them all gives the pane's text and rejecting them all
// gives the old one.
//
// An edit the document's structure cannot take (joining paragraphs of two table cells, a
// paragraph with the list or content control that follows it, or across a Word section break;
// removing Word's last paragraph after a table) is refused: the failure says so, and nothing
// is guessed.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "documents/text_map.h"
#include "file_save/outcome.h"

namespace morv {

struct TrackedChanges {
    bool on = false;
    QString author;
    QDateTime time;  // written in UTC
};

struct PatchedPart {
    bool changed = false;  // false: the part already holds this text and is left as it is
    QByteArray xml;        // the new part, when changed
};
// The patched part, or why not in the user's words; never stopped (a patch runs to its end).
using TextPatch = Outcome<PatchedPart, QString>;

TextPatch PatchDocumentText(DocumentKind kind, const QByteArray& partXml, const QString& paneText,
                            const TrackedChanges& tracked = {});

}  // namespace morv
