// A multi-line text pane that behaves like a classic memo. Its text, as the checks and the
// clipboard see it, is its paragraphs joined by CR LF with every other code unit kept as it
// is (no-break spaces included; QPlainTextEdit::toPlainText would turn them into spaces).
// Enter and Shift+Enter both start a new paragraph (Qt would insert U+2028 for Shift+Enter),
// Tab moves the focus on, long lines wrap, and the vertical scroll bar is always there.
//
// A long paragraph (kLongParagraph characters and more) keeps all of its layout between
// paints. Qt otherwise drops a paragraph's shaping once it is laid out and analyses the whole
// paragraph again for every paint that touches it, down to the caret's blink: in a transcript
// without line breaks, a fifth of a core while the window sits idle.
//
// A paragraph longer than PieceSizesInUse().Threshold goes in as pieces (paragraph_pieces.h),
// whether it is set, pasted or dropped in. The pane's text and its copies leave the joins out;
// Enter at a join turns it into a paragraph break; Backspace, Delete and the arrow keys at a
// join act on what is beyond it, as within one paragraph; a triple click selects the whole
// paragraph.
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStringView>
#include <functional>

#include "ui/widgets/piece_insertion.h"

namespace morv {

class MemoPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoPane(QWidget* parent = nullptr);

    static constexpr int kLongParagraph = 10'000;

    QString PaneText() const;
    // The same in steps: `breath(done, total)` (in code units) is awaited between paragraphs, at
    // least every million units; null when it answers false. Should the text change meanwhile,
    // the gathering starts over.
    Resumable<QString> GatherPaneText(Breath breath) const;

    // Shows `text` (paragraphs joined by CR LF) in place of the pane's text, as setPlainText
    // would: no undo history, not modified, the caret at the start.
    void SetPaneText(const QString& text);
    // The same in steps: `breath(done, total)` (in code units of `text`) is awaited before
    // anything goes in and then at least every million units; meanwhile the pane takes no
    // typing. When it answers false the pane is left empty and this gives false.
    Resumable<bool> FillPane(QString text, Breath breath);

    // Puts `text` in place of `cursor`'s selection as typing it would, in one undo step, a
    // paragraph longer than the threshold in pieces; `cursor` ends after it.
    void InsertPaneText(QTextCursor& cursor, QStringView text);

    // Font size in points as a size field gives it: 0 is the platform's default size, a
    // negative size is the height of the whole character cell. Sizes beyond +-1000 points
    // are applied as +-1000: a field still being typed in may briefly hold any number.
    void SetFontSize(int size);

    // Room left of the text for a margin of `width` pixels (see finding_place_margin.h).
    void SetLeftMargin(int width) { setViewportMargins(width, 0, 0, 0); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // setPlainText(QString()), made safe for whoever listens to the document (see the .cpp).
    void Empty();
    // Marks the long paragraphs among those from `position` on, `added` characters long.
    void KeepLongLayouts(int position, int added);
    // Moves the caret over the join it stands at, towards the character that `event` (an
    // erasing key or an arrow) acts on, so that Qt acts on that character and not on the join.
    void StepOverJoin(const QKeyEvent* event);
    void InsertParagraphBreak();
    void DropEmptyPiece();

    // Where and when the last double click was: a click soon after at the same place is a
    // triple click, which selects the whole paragraph rather than Qt's block.
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickedAt_;
};

// Selects the one code unit at `position` (kept within the text) as a jump to a mark does: in
// the middle of the view, with the keyboard's focus.
void SelectMark(QPlainTextEdit& pane, int position);

}  // namespace morv
