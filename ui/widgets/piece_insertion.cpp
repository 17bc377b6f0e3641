#include "ui/widgets/piece_insertion.h"

#include <QTextBlock>
#include <QTextCursor>

#include "checks/pane_text.h"
#include "ui/widgets/paragraph_pieces.h"

namespace morv {
namespace {

// Units of a text going in between two questions whether to go on: half the most allowed, as a
// paragraph (up to the threshold long) goes in whole.
constexpr qsizetype kUnitsBetweenQuestions = 1 << 19;

// Asks whether to go on once enough of the text is in. The edit block that gathers Qt's
// notices of the change is closed meanwhile, so that whatever runs during the question (a
// paint, a progress bar) sees a document that knows its own layout.
class Questions {
public:
    Questions(const KeepGoing& keepGoing, QTextCursor& cursor, qsizetype total)
        : keepGoing_(&keepGoing), cursor_(&cursor), total_(total) {}

    bool Due(qsizetype done) const {
        return keepGoing_ != nullptr && *keepGoing_ && done - asked_ >= kUnitsBetweenQuestions;
    }

    bool At(qsizetype done) {
        if (!Due(done)) {
            return true;
        }
        asked_ = done;
        cursor_->endEditBlock();
        const bool goOn = (*keepGoing_)(done, total_);
        cursor_->beginEditBlock();
        return goOn;
    }

private:
    const KeepGoing* keepGoing_ = nullptr;
    QTextCursor* cursor_ = nullptr;
    qsizetype total_ = 0;
    qsizetype asked_ = 0;
};

qsizetype BreakLength(QStringView text, qsizetype at) {
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

// Inserts paragraphs none of which goes in pieces. Qt gives a block it splits off the format of
// the block it splits: the first break is made here, with the join mark cleared, so that the
// paragraphs after it never continue a piece the cursor stood in.
void InsertParagraphs(QTextCursor& cursor, QStringView text) {
    qsizetype first = 0;
    while (first < text.size() && !IsParagraphBreakUnit(text[first].unicode())) {
        ++first;
    }
    if (first > 0) {
        cursor.insertText(text.first(first).toString());
    }
    if (first == text.size()) {
        return;
    }
    BreakParagraph(cursor);
    const QStringView rest = text.sliced(first + BreakLength(text, first));
    if (!rest.isEmpty()) {
        cursor.insertText(rest.toString());
    }
}

// `paragraph` starts at `offset` of the whole text going in.
bool InsertPieces(QTextCursor& cursor, QStringView paragraph, qsizetype offset,
                  Questions& questions) {
    const std::vector<qsizetype> lengths = PieceLengths(paragraph, PieceSizesInUse().Piece);
    qsizetype at = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock(WithJoinMark(cursor.blockFormat(), true));
        }
        cursor.insertText(paragraph.sliced(at, lengths[i]).toString());
        at += lengths[i];
        if (!questions.At(offset + at)) {
            return false;
        }
    }
    return true;
}

// Inserts `text` at the cursor, its long paragraphs in pieces; false when told to stop.
bool InsertAll(QTextCursor& cursor, QStringView text, Questions& questions) {
    const qsizetype threshold = PieceSizesInUse().Threshold;
    qsizetype pending = 0;    // where the text not yet in starts
    qsizetype paragraph = 0;  // where the paragraph being read starts
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsParagraphBreakUnit(text[i].unicode())) {
            continue;
        }
        if (i - paragraph > threshold) {
            InsertParagraphs(cursor, text.sliced(pending, paragraph - pending));
            if (!InsertPieces(cursor, text.sliced(paragraph, i - paragraph), paragraph,
                              questions)) {
                return false;
            }
            pending = i;
        } else if (questions.Due(i) || i - pending >= kUnitsBetweenQuestions) {
            InsertParagraphs(cursor, text.sliced(pending, i - pending));
            pending = i;
            if (!questions.At(i)) {
                return false;
            }
        }
        if (i < text.size()) {
            i += BreakLength(text, i) - 1;
        }
        paragraph = i + 1;
    }
    InsertParagraphs(cursor, text.sliced(pending));
    return true;
}

}  // namespace

// At a join, the join itself turns into the break (else an empty piece would show as an empty
// line); it is replaced rather than given another format, as a change of format reaches the
// findings as a change of every character in the block (finding_table.h).
void BreakParagraph(QTextCursor& cursor) {
    if (cursor.atBlockEnd() && ContinuesParagraph(cursor.block().next())) {
        cursor.setPosition(cursor.position() + 1);
    }
    if (cursor.atBlockStart() && ContinuesParagraph(cursor.block())) {
        cursor.deletePreviousChar();
    }
    cursor.insertBlock(WithJoinMark(cursor.blockFormat(), false));
}

bool InsertInPieces(QTextCursor& cursor, QStringView text, const KeepGoing& keepGoing) {
    cursor.beginEditBlock();
    Questions questions(keepGoing, cursor, text.size());
    const bool complete = InsertAll(cursor, text, questions);
    cursor.endEditBlock();
    return complete;
}

}  // namespace morv
