#include "ui/widgets/memo_pane.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "ui/widgets/paragraph_pieces.h"
#include "ui/widgets/piece_insertion.h"

namespace morv {
namespace {

constexpr int kLargestFontSize = 1000;  // points

}  // namespace

MemoPane::MemoPane(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Left to right, as the window itself. Left to Qt to find out, every question about a
    // place in a paragraph (a selection, a highlighted mark, the caret) would scan the
    // paragraph for its first letter: in a long paragraph of marks only, the whole of it.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document()->setDefaultTextOption(option);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { KeepLongLayouts(position, added); });
}

void MemoPane::KeepLongLayouts(int position, int added) {
    const QTextDocument* doc = document();
    const int end = position + added;
    for (QTextBlock block = doc->findBlock(position); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.length() > kLongParagraph && block.layout() != nullptr)
            block.layout()->setCacheEnabled(true);
    }
}

QString MemoPane::PaneText() const {
    const QTextDocument* doc = document();
    const bool mayJoin = MayHoldJoins(*doc);
    QString text;
    text.reserve(doc->characterCount() + doc->blockCount());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin() && !(mayJoin && ContinuesParagraph(block))) {
            text += u"\r\n";
        }
        text += block.text();
    }
    return text;
}

Resumable<QString> MemoPane::GatherPaneText(Breath breath) const {
    constexpr qsizetype kUnitsBetweenQuestions = 1 << 20;
    const QTextDocument* doc = document();
    for (;;) {
        const int revision = doc->revision();
        const bool mayJoin = MayHoldJoins(*doc);
        const qsizetype total = doc->characterCount() + doc->blockCount();
        QString text;
        text.reserve(total);
        qsizetype asked = 0;
        bool changed = false;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (block != doc->begin() && !(mayJoin && ContinuesParagraph(block))) {
                text += u"\r\n";
            }
            text += block.text();
            if (text.size() - asked >= kUnitsBetweenQuestions) {
                asked = text.size();
                if (!co_await breath(asked, total)) {
                    co_return QString();
                }
                if (doc->revision() != revision) {
                    changed = true;  // the blocks walked so far may be gone
                    break;
                }
            }
        }
        if (!changed) {
            co_return text;
        }
    }
}

// Emptied outside an edit block, the document (QTextDocument::clear) reports the empty paragraph
// it starts again with while it holds its list of cursors aside, and then puts that list back as
// it was. A cursor freed by a listener meanwhile goes back into the list already freed: a finding
// mark's highlight is one, let go as the findings follow the change. Every later edit would then
// write through it into the heap. In an edit block that report waits for the block's end, when
// the list is whole again.
void MemoPane::Empty() {
    QTextCursor block(document());
    block.beginEditBlock();
    setPlainText(QString());
    block.endEditBlock();
}

void MemoPane::SetPaneText(const QString& text) {
    Empty();
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    InsertInPieces(cursor, text);
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    setTextCursor(QTextCursor(doc));
}

Resumable<bool> MemoPane::FillPane(QString text, Breath breath) {
    Empty();
    if (!co_await breath(0, text.size())) {
        co_return false;
    }
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    const bool readOnly = isReadOnly();
    setReadOnly(true);  // the breaths may let the user at the pane
    QTextCursor cursor(doc);
    Resumable<bool> inserting = InsertInPiecesStepwise(cursor, text, std::move(breath));
    const bool complete = co_await std::move(inserting);
    if (!complete) {
        Empty();
    }
    setReadOnly(readOnly);
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    setTextCursor(QTextCursor(doc));
    co_return complete;
}

void MemoPane::InsertPaneText(QTextCursor& cursor, QStringView text) {
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    InsertInPieces(cursor, text);
    cursor.endEditBlock();
}

void MemoPane::SetFontSize(int size) {
    QFont paneFont = font();
    const QFont platformFont = QApplication::font();
    if (size == 0) {
        if (platformFont.pointSizeF() > 0) {
            paneFont.setPointSizeF(platformFont.pointSizeF());
        } else {
            paneFont.setPixelSize(platformFont.pixelSize());
        }
        setFont(paneFont);
        return;
    }
    size = std::clamp(size, -kLargestFontSize, kLargestFontSize);
    const int pixels = std::max(1, qRound(std::abs(size) * logicalDpiY() / 72.0));
    paneFont.setPixelSize(pixels);
    if (size < 0) {
        // The wanted height is that of the whole cell: scale the em size down to fit it.
        const int cell = QFontMetrics(paneFont).height();
        if (cell > 0) {
            paneFont.setPixelSize(std::max(1, qRound(double(pixels) * pixels / cell)));
        }
    }
    setFont(paneFont);
}

void MemoPane::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (enter && others == Qt::NoModifier && !isReadOnly()) {
        InsertParagraphBreak();
        event->accept();
        return;
    }
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent paragraphBreak(event->type(), event->key(),
                                 event->modifiers() & ~Qt::ShiftModifier, event->text(),
                                 event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&paragraphBreak);
        event->setAccepted(paragraphBreak.isAccepted());
        return;
    }
    StepOverJoin(event);
    const int revision = document()->revision();
    QPlainTextEdit::keyPressEvent(event);
    if (document()->revision() != revision) {
        DropEmptyPiece();
    }
}

// A piece whose text was deleted (a selection of exactly that text, or its last character)
// would show as an empty line in the middle of its paragraph; its join goes with the same undo
// step.
void MemoPane::DropEmptyPiece() {
    QTextCursor cursor = textCursor();
    if (isReadOnly() || cursor.hasSelection() || cursor.block().length() != 1 ||
        !ContinuesParagraph(cursor.block())) {
        return;
    }
    cursor.joinPreviousEditBlock();
    cursor.deletePreviousChar();
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void MemoPane::InsertParagraphBreak() {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    BreakParagraph(cursor);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void MemoPane::StepOverJoin(const QKeyEvent* event) {
    // Qt takes Backspace by its key, Shift or not, rather than by the standard key sequence.
    const bool backspace = event->key() == Qt::Key_Backspace &&
                           (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
    const bool erasesBack = backspace || event->matches(QKeySequence::DeleteStartOfWord);
    const bool erasesForward =
        event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
    const bool selectsBack = event->matches(QKeySequence::SelectPreviousChar) ||
                             event->matches(QKeySequence::SelectPreviousWord);
    const bool selectsForward = event->matches(QKeySequence::SelectNextChar) ||
                                event->matches(QKeySequence::SelectNextWord);
    const bool selects = selectsBack || selectsForward;
    const bool back = erasesBack || selectsBack ||
                      event->matches(QKeySequence::MoveToPreviousChar) ||
                      event->matches(QKeySequence::MoveToPreviousWord);
    const bool forward = erasesForward || selectsForward ||
                         event->matches(QKeySequence::MoveToNextChar) ||
                         event->matches(QKeySequence::MoveToNextWord);
    if ((!back && !forward) || ((erasesBack || erasesForward) && isReadOnly()) ||
        !MayHoldJoins(*document())) {
        return;
    }
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && !selects) {
        return;  // the key acts on the selection
    }
    if ((erasesBack || erasesForward) && cursor.block().length() == 1 &&
        ContinuesParagraph(cursor.block())) {
        return;  // an empty piece: erasing its join takes away the empty line it shows
    }
    const auto mode = selects ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    bool moved = false;
    if (back) {
        while (cursor.atBlockStart() && ContinuesParagraph(cursor.block())) {
            cursor.setPosition(cursor.position() - 1, mode);
            moved = true;
        }
    } else {
        while (cursor.atBlockEnd() && ContinuesParagraph(cursor.block().next())) {
            cursor.setPosition(cursor.position() + 1, mode);
            moved = true;
        }
    }
    if (moved) {
        setTextCursor(cursor);
    }
}

// The selection with its joins left out and its paragraph breaks as CR LF.
QMimeData* MemoPane::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    const QString selected = cursor.selectedText();
    QString text;
    if (!MayHoldJoins(*document())) {
        text = selected;
        text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    } else {
        text.reserve(selected.size());
        QTextBlock block = document()->findBlock(cursor.selectionStart());
        qsizetype from = 0;
        for (qsizetype at = selected.indexOf(QChar::ParagraphSeparator); at >= 0;
             at = selected.indexOf(QChar::ParagraphSeparator, from)) {
            text += QStringView(selected).sliced(from, at - from);
            block = block.next();
            if (!ContinuesParagraph(block)) {
                text += u"\r\n";
            }
            from = at + 1;
        }
        text += QStringView(selected).sliced(from);
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void MemoPane::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    sinceDoubleClick_.start();
    doubleClickedAt_ = event->position().toPoint();
}

void MemoPane::mousePressEvent(QMouseEvent* event) {
    const bool tripleClick = event->button() == Qt::LeftButton && sinceDoubleClick_.isValid() &&
                             sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval() &&
                             (event->position().toPoint() - doubleClickedAt_).manhattanLength() <
                                 QApplication::startDragDistance();
    sinceDoubleClick_.invalidate();
    QPlainTextEdit::mousePressEvent(event);
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    if (!tripleClick || !cursor.hasSelection() ||
        !(ContinuesParagraph(block) || ContinuesParagraph(block.next()))) {
        return;
    }
    QTextBlock first = document()->findBlock(cursor.selectionStart());
    while (ContinuesParagraph(first)) {
        first = first.previous();
    }
    QTextBlock last = document()->findBlock(cursor.selectionEnd());
    while (ContinuesParagraph(last.next())) {
        last = last.next();
    }
    cursor.setPosition(first.position());
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Pasted or dropped text goes in as the same text set into the pane would.
void MemoPane::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    InsertPaneText(cursor, source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}

void SelectMark(QPlainTextEdit& pane, int position) {
    const int last = std::max(0, pane.document()->characterCount() - 1);
    const int at = std::clamp(position, 0, last);
    QTextCursor cursor(pane.document());
    cursor.setPosition(at);
    cursor.setPosition(std::min(at + 1, last), QTextCursor::KeepAnchor);
    pane.setTextCursor(cursor);
    pane.centerCursor();
    pane.setFocus(Qt::OtherFocusReason);
}

}  // namespace morv
