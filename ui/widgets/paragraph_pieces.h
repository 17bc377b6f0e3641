// A paragraph far longer than a screen, held by the source pane as several blocks ("pieces").
//
// Qt lays a block out whole: a paragraph of ten million characters costs seconds to show even
// when a screenful of it is in view. The source pane therefore holds a paragraph longer than
// PieceSizes::Threshold as blocks of about PieceSizes::Piece characters, each cut after a space
// where there is one, so that the cut looks like the pane's own wrapping. Every block after the
// first carries a mark in its block format (ContinuesParagraph): the break before it is a join,
// no paragraph break. The pane's text, its copies and the checks' places leave joins out.
//
// The mark lives in the block format because Qt keeps block formats through undo and redo: a
// deleted join comes back with its mark. Qt copies the current block's format to a block it
// splits off (Enter, a pasted line break), which the pane corrects (memo_pane.h).
#pragma once

#include <QStringView>
#include <QTextBlockFormat>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace morv {

struct PieceSizes {
    int Threshold = 65'536;  // characters: a longer paragraph goes in pieces
    int Piece = 4'096;       // characters a piece aims at
};

// The sizes in use; tests lower them, so that small texts go in pieces.
PieceSizes& PieceSizesInUse();

bool ContinuesParagraph(const QTextBlock& block);
// `format` with the join mark set or cleared.
QTextBlockFormat WithJoinMark(QTextBlockFormat format, bool continues);

// Whether the document may hold a join at all: false for a document that never had one since
// it was last cleared, so that readers of an ordinary text skip the walk over its blocks.
bool MayHoldJoins(const QTextDocument& document);

// The document positions at which the continuing blocks start (the join itself is the unit
// just before), ascending.
std::vector<int> JoinPositions(const QTextDocument& document);

// Where the continuing blocks start in the pane's text (paragraphs joined by CR LF, joins left
// out), ascending.
std::vector<qsizetype> JoinPositionsInPaneText(const QTextDocument& document);

// The lengths of the pieces `paragraph` (no paragraph break in it) is cut into: about `piece`
// units each, cut after the last blank of a piece's second half, else where no character
// (surrogate pair, combining mark) is split. Their sum is the paragraph's length.
std::vector<qsizetype> PieceLengths(QStringView paragraph, qsizetype piece);

}  // namespace morv
