/*
 * Marks pieces of a paragraph with a custom boolean block-format property: a block that carries it
 * continues the paragraph of the block before it, so the break before it is a join and not a
 * paragraph break. MayHoldJoins looks through the document's formats first, so JoinPositions and
 * JoinPositionsInPaneText skip the walk over the blocks when no block format carries the mark.
 * PieceLengths decides where a long paragraph is cut.
 */
#include "ui/widgets/paragraph_pieces.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace morv {
namespace {

// An id in the property range Qt leaves to applications, stored in the format of each continuing
// block.
constexpr int kJoinMark = QTextFormat::UserProperty + 1;

// Whether the unit at `cut` may start a piece: not the second half of a surrogate pair, not a
// combining mark that belongs to the character before it.
bool MayStartPiece(QStringView text, qsizetype cut) {
    if (cut <= 0 || cut >= text.size()) {
        return true;
    }
    if (text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate()) {
        return false;
    }
    return !text[cut].isMark();
}

}  // namespace

PieceSizes& PieceSizesInUse() {
    // A function-local static: one instance, shared by every caller and built on first use.
    static PieceSizes sizes;
    return sizes;
}

bool ContinuesParagraph(const QTextBlock& block) {
    // An invalid block, such as next() of the last one, counts as not continuing.
    return block.isValid() && block.blockFormat().boolProperty(kJoinMark);
}

QTextBlockFormat WithJoinMark(QTextBlockFormat format, bool continues) {
    if (continues) {
        format.setProperty(kJoinMark, true);
    } else {
        format.clearProperty(kJoinMark);
    }
    return format;
}

bool MayHoldJoins(const QTextDocument& document) {
    // The list may hold formats that no block uses, so true means only that joins may exist.
    const QList<QTextFormat> formats = document.allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat& format) {
        return format.isBlockFormat() && format.boolProperty(kJoinMark);
    });
}

std::vector<int> JoinPositions(const QTextDocument& document) {
    std::vector<int> joins;
    if (!MayHoldJoins(document)) {
        return joins;
    }
    // The walk starts at the second block, since the first has no block before it to join.
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
        if (ContinuesParagraph(block)) {
            joins.push_back(block.position());
        }
    }
    return joins;
}

std::vector<qsizetype> JoinPositionsInPaneText(const QTextDocument& document) {
    std::vector<qsizetype> joins;
    if (!MayHoldJoins(document)) {
        return joins;
    }
    qsizetype start = 0;  // of the block in the pane's text
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            if (ContinuesParagraph(block)) {
                joins.push_back(start);
            } else {
                start += 2;  // CR LF
            }
        }
        // length() counts the block's separator, hence the -1. Blocks "ab", "cd" (joined) and "ef"
        // give one join at 2, and "ef" starts at 6, after the CR LF.
        start += block.length() - 1;
    }
    return joins;
}

std::vector<qsizetype> PieceLengths(QStringView paragraph, qsizetype piece) {
    std::vector<qsizetype> lengths;
    // A piece length below 2 is raised to 2.
    piece = std::max<qsizetype>(piece, 2);
    qsizetype start = 0;
    while (paragraph.size() - start > piece) {
        qsizetype cut = start + piece;
        qsizetype blank = cut;
        // Looks back at most half a piece for a space, so that the cut falls after it and words
        // stay whole. With piece 10 and "aaaa bbbbbbbbbbbb", the search goes back from 10 to 5,
        // where unit 4 is a space, so the first piece is 5 units long.
        while (blank > start + piece / 2 && paragraph[blank - 1] != u' ') {
            --blank;
        }
        if (paragraph[blank - 1] == u' ') {
            cut = blank;
        } else {
            // With no space, the cut steps back off a low surrogate or a combining mark so that no
            // character is split. It stops at start + 1, so every piece has at least one unit.
            while (cut > start + 1 && !MayStartPiece(paragraph, cut)) {
                --cut;
            }
        }
        lengths.push_back(cut - start);
        start = cut;
    }
    // The last piece holds the rest, at most `piece` units; an empty paragraph gives a single
    // length of 0.
    lengths.push_back(paragraph.size() - start);
    return lengths;
}

}  // namespace morv
