/*
 * Maps positions between the text a run checks and the source document, and carries document
 * positions across edits. CheckedToDocument records, once, where each CR LF stands in the checked
 * text and where the joins between paragraph pieces fall. Position then subtracts the breaks
 * before an index and adds the joins up to it. UnitAfter and PlaceAfter carry a position over one
 * edit. DocumentPlaces turns document positions into lines and columns of the text with its joins
 * removed.
 */
#include "ui/findings/document_positions.h"

#include <QTextDocument>
#include <algorithm>

#include "ui/widgets/paragraph_pieces.h"
#include "ui/widgets/text_units.h"

namespace morv {

CheckedToDocument::CheckedToDocument(const QString& checkedText, const QTextDocument& document) {
    // A CR counts only when LF follows; indices ascend, as lower_bound in Position needs.
    for (qsizetype i = checkedText.indexOf(u'\r'); i >= 0; i = checkedText.indexOf(u'\r', i + 1)) {
        if (i + 1 < checkedText.size() && checkedText[i + 1] == u'\n') {
            paragraphBreaks_.push_back(i);
        }
    }
    joins_ = JoinPositionsInPaneText(document);
}

int CheckedToDocument::Position(qsizetype index) const {
    const auto breaksBefore =
        std::lower_bound(paragraphBreaks_.begin(), paragraphBreaks_.end(), index) -
        paragraphBreaks_.begin();
    // Each join is a document separator absent from the checked text; upper_bound counts a join at
    // exactly index too. With joins {5} and no breaks, index 5 maps to 6.
    const auto joinsBefore = std::upper_bound(joins_.begin(), joins_.end(), index) - joins_.begin();
    return int(std::max<qsizetype>(index - breaksBefore + joinsBefore, 0));
}

std::optional<int> UnitAfter(const TextEdit& edit, int position) {
    if (position < edit.position) {
        return position;
    }
    if (position < edit.position + edit.removed) {
        return std::nullopt;
    }
    return position + edit.added - edit.removed;
}

std::optional<int> PlaceAfter(const TextEdit& edit, int position) {
    if (position < edit.position) {
        return position;
    }
    if (position == edit.position) {
        // At the edit's own position a pure insertion pushes the place past the typed text ({10,
        // 0, 3}: 10 becomes 13); a replacement keeps it at 10.
        return edit.removed == 0 ? position + edit.added : position;
    }
    if (position < edit.position + edit.removed) {
        return std::nullopt;
    }
    return position + edit.added - edit.removed;
}

std::vector<LineColumn> DocumentPlaces(const QTextDocument& document,
                                       const std::vector<int>& positions) {
    // The document separates its blocks with U+2029, one unit each, just as its positions
    // count them; the joins between the pieces of a paragraph are left out, and the positions
    // after them moved back over them.
    const std::vector<int> joins = JoinPositions(document);
    QString text = document.toRawText();
    if (!joins.empty()) {
        QString joined;
        joined.reserve(text.size());
        qsizetype from = 0;
        for (const int join : joins) {
            // Copies up to the separator just before each join and skips it: "abc" U+2029 "de"
            // with a join at 4 gives "abc" and then "de", i.e. "abcde".
            joined += QStringView(text).sliced(from, join - 1 - from);
            from = join;
        }
        joined += QStringView(text).sliced(from);
        text = std::move(joined);
    }
    std::vector<std::size_t> units;
    units.reserve(positions.size());
    for (const int position : positions) {
        const auto joinsBefore =
            std::upper_bound(joins.begin(), joins.end(), position) - joins.begin();
        // Joins at or before a position are taken off, and 1 is added for the 1-based counting
        // LinesAndColumns takes.
        units.push_back(std::size_t(std::max<qsizetype>(position - joinsBefore, 0)) + 1);
    }
    return LinesAndColumns(UnitsOf(text), units);
}

}  // namespace morv
