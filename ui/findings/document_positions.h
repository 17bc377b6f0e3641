// Between the text a run checks and the source pane's document, for the tables of findings that
// follow the edits (finding_table.h, exact_finding_table.h).
//
// The checked text joins paragraphs with CR LF (two units) where the document has one paragraph
// break, and has nothing where the document joins two pieces of a long paragraph
// (paragraph_pieces.h). An edit of the document is where it happened, how many units it removed
// and how many it put there; a mark (a unit) and a place between two units follow it differently.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "checks/line_column.h"

class QTextDocument;

namespace morv {

class CheckedToDocument {
public:
    CheckedToDocument() = default;
    // `checkedText` as the run takes it from `document`, now.
    CheckedToDocument(const QString& checkedText, const QTextDocument& document);

    // The document position of the unit at `index` of the checked text (0-based), or of the
    // place just before it; a unit of a paragraph break maps to that break.
    int Position(qsizetype index) const;

private:
    std::vector<qsizetype> paragraphBreaks_;  // where each CR LF stands in the checked text
    // Where the continuing blocks of a paragraph held in pieces start in the checked text.
    std::vector<qsizetype> joins_;
};

struct TextEdit {
    int position;
    int removed;
    int added;
};

// Where a unit at `position` stands after `edit`; none once the edit removed or replaced it.
std::optional<int> UnitAfter(const TextEdit& edit, int position);

// Where a place before the unit at `position` stands after `edit`: text typed at the place goes
// before it (the place stays after what it followed, a word typed on stays one word); none once
// the units on both sides of it were removed.
std::optional<int> PlaceAfter(const TextEdit& edit, int position);

// The line and column of each document position, counted as checks/line_column.h counts them in
// the pane's text: the joins between pieces are no line breaks. One walk over the document.
std::vector<LineColumn> DocumentPlaces(const QTextDocument& document,
                                       const std::vector<int>& positions);

}  // namespace morv
