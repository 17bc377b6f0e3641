// Text put into the source pane's document as the pane holds it: its paragraph breaks (CR LF,
// a lone CR or LF, U+2029, U+FDD0, U+FDD1: checks/pane_text.h) start paragraphs, a paragraph
// longer than PieceSizesInUse().Threshold goes in as pieces (paragraph_pieces.h), and a break
// at a join takes the join's place.
#pragma once

#include <QStringView>
#include <functional>

class QTextCursor;

namespace morv {

using KeepGoing = std::function<bool(qsizetype, qsizetype)>;

// Inserts `text` at `cursor` (whose selection the caller has removed), which ends after it.
// All of it is one undo step unless `keepGoing` is given: then `keepGoing(done, total)` (in
// units of `text`) is asked at least every million units, between steps; when it answers false
// the insertion stops there and this returns false.
bool InsertInPieces(QTextCursor& cursor, QStringView text, const KeepGoing& keepGoing = {});

// Starts a new paragraph at `cursor` (no selection). Qt would give the new block the format
// of the block it splits, join mark and all, so that the text after the cursor would go on
// continuing the paragraph.
void BreakParagraph(QTextCursor& cursor);

}  // namespace morv
