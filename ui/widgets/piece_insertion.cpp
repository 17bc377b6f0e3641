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
    Questions(Breath breath, QTextCursor& cursor, qsizetype total)
        : breath_(std::move(breath)), cursor_(&cursor), total_(total) {}

    bool Due(qsizetype done) const { return breath_ && done - asked_ >= kUnitsBetweenQuestions; }

    Resumable<bool> At(qsizetype done) {
        if (!Due(done)) {
            co_return true;
        }
        asked_ = done;
        cursor_->endEditBlock();
        const bool goOn = co_await breath_(done, total_);
        cursor_->beginEditBlock();
        co_return goOn;
    }

private:
    Breath breath_;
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
Resumable<bool> InsertPieces(QTextCursor& cursor, QStringView paragraph, qsizetype offset,
                             Questions& questions) {
    const std::vector<qsizetype> lengths = PieceLengths(paragraph, PieceSizesInUse().Piece);
    qsizetype at = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock(WithJoinMark(cursor.blockFormat(), true));
        }
        cursor.insertText(paragraph.sliced(at, lengths[i]).toString());
        at += lengths[i];
        if (questions.Due(offset + at) && !co_await questions.At(offset + at)) {
            co_return false;
        }
    }
    co_return true;
}

// Inserts `text` at the cursor, its long paragraphs in pieces; false when told to stop.
Resumable<bool> InsertAll(QTextCursor& cursor, QStringView text, Questions& questions) {
    const qsizetype threshold = PieceSizesInUse().Threshold;
    qsizetype pending = 0;    // where the text not yet in starts
    qsizetype paragraph = 0;  // where the paragraph being read starts
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsParagraphBreakUnit(text[i].unicode())) {
            continue;
        }
        if (i - paragraph > threshold) {
            InsertParagraphs(cursor, text.sliced(pending, paragraph - pending));
            if (!co_await InsertPieces(cursor, text.sliced(paragraph, i - paragraph), paragraph,
                                       questions)) {
                co_return false;
            }
            pending = i;
        } else if (questions.Due(i) || i - pending >= kUnitsBetweenQuestions) {
            InsertParagraphs(cursor, text.sliced(pending, i - pending));
            pending = i;
            if (!co_await questions.At(i)) {
                co_return false;
            }
        }
        if (i < text.size()) {
            i += BreakLength(text, i) - 1;
        }
        paragraph = i + 1;
    }
    InsertParagraphs(cursor, text.sliced(pending));
    co_return true;
}

Resumable<bool> AnswerNow(bool goOn) {
    co_return goOn;
}

}  // namespace

Breath AnsweringBreath(std::function<bool(qsizetype done, qsizetype total)> answer) {
    return [answer = std::move(answer)](qsizetype done, qsizetype total) {
        return AnswerNow(answer(done, total));
    };
}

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

Resumable<bool> InsertInPiecesStepwise(QTextCursor& cursor, QStringView text, Breath breath) {
    cursor.beginEditBlock();
    Questions questions(std::move(breath), cursor, text.size());
    const bool complete = co_await InsertAll(cursor, text, questions);
    cursor.endEditBlock();
    co_return complete;
}

void InsertInPieces(QTextCursor& cursor, QStringView text) {
    InsertInPiecesStepwise(cursor, text, {}).RunToEnd();
}

}  // namespace morv
