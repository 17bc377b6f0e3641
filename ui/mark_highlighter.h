// Gives a set of single characters of a plain-text pane a background of their own, in
// colours taken from the pane's palette (scheme_colours.h) and taken again when it changes.
//
// Only the marks in view are handed to the pane (as extra selections), and they are picked
// again whenever the view scrolls or changes size: the pane looks at every extra selection
// for every visible paragraph it paints, so fifty thousand marks handed over at once would
// make scrolling crawl, while the few dozen in view cost nothing.
#pragma once

#include <QObject>
#include <QTextCharFormat>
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
    void ShowMarksInView();

    QPlainTextEdit* pane_;
    std::vector<int> marks_;  // sorted, unique
    std::size_t shownBegin_ = 0;
    std::size_t shownEnd_ = 0;  // marks_[shownBegin_, shownEnd_) are the pane's extra selections
    QTextCharFormat format_;
};

}  // namespace morv
