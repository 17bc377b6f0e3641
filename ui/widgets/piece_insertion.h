// Text put into the source pane's document as the pane holds it: its paragraph breaks (CR LF,
// a lone CR or LF, U+2029, U+FDD0, U+FDD1: checks/pane_text.h) start paragraphs, a paragraph
// longer than PieceSizesInUse().Threshold goes in as pieces (paragraph_pieces.h), and a break
// at a join takes the join's place.
#pragma once

#include <QStringView>
#include <functional>

#include "ui/widgets/resumable.h"

class QTextCursor;

namespace morv {

// Asked by a long step on the window's thread between two parts of it, with how far it got
// (`done` of `total` units): awaited, it may let the window's events through first, and it
// answers whether to go on.
using Breath = std::function<Resumable<bool>(qsizetype done, qsizetype total)>;

// A breath that answers at once what `answer` says, without letting anything through.
Breath AnsweringBreath(std::function<bool(qsizetype done, qsizetype total)> answer);

// Inserts `text` at `cursor` (whose selection the caller has removed), which ends after it, as
// one undo step.
void InsertInPieces(QTextCursor& cursor, QStringView text);

// The same in steps: `breath(done, total)` (in units of `text`) is awaited at least every
// million units, between steps; when it answers false the insertion stops there and this gives
// false. The caller keeps `cursor` and what `text` views until it ends.
Resumable<bool> InsertInPiecesStepwise(QTextCursor& cursor, QStringView text, Breath breath);

// Starts a new paragraph at `cursor` (no selection). Qt would give the new block the format
// of the block it splits, join mark and all, so that the text after the cursor would go on
// continuing the paragraph.
void BreakParagraph(QTextCursor& cursor);

}  // namespace morv
