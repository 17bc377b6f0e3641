// Gives a set of single characters of a plain-text pane a background of their own, in
// colours taken from the pane's palette (scheme_colours.h) and taken again when it changes.
//
// Only the marks whose characters are on screen are handed to the pane (as extra selections),
// picked again whenever the view scrolls or changes size: the pane looks at every extra
// selection for every paragraph it paints, so fifty thousand marks handed over at once would
// make every repaint crawl, while the few dozen in view cost nothing. What is on screen is
// found by character position, from the first to the last visible character, never by whole
// paragraphs: a text without line breaks is one paragraph, and all its marks would be "in
// view". So the cost of a click, a scroll or a repaint depends on the size of the view alone,
// not on how long a paragraph is or how many marks it holds.
#pragma once

#include <QObject>
#include <QTextCharFormat>
#include <utility>
#include <vector>

class QPlainTextEdit;

namespace morv {

class MarkHighlighter : public QObject {
    Q_OBJECT
public:
    explicit MarkHighlighter(QPlainTextEdit* pane);

    // Document positions of the characters to highlight, in any order.
    void SetMarks(std::vector<int> positions);
    void Clear();

    int MarkCount() const { return int(marks_.size()); }
    // The designed background, which a light scheme keeps.
    static QColor Colour();
    const QTextCharFormat& Format() const { return format_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeColoursFromPalette();
    // `changed` is the part of the view that is to be repainted, `scrolled` by how much the
    // content moved; a caret blinking repaints a sliver and moves nothing.
    void ViewUpdated(const QRect& changed, int scrolled);
    void ShowMarksInView();
    // Document positions [first, past the last) of the characters on screen.
    std::pair<int, int> CharactersOnScreen() const;

    QPlainTextEdit* pane_;
    std::vector<int> marks_;  // sorted, unique
    std::size_t shownBegin_ = 0;
    std::size_t shownEnd_ = 0;  // marks_[shownBegin_, shownEnd_) are the pane's extra selections
    QTextCharFormat format_;
};

}  // namespace morv
