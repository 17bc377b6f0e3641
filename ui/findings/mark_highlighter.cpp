#include "ui/findings/mark_highlighter.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "ui/widgets/scheme_colours.h"

namespace morv {

MarkHighlighter::MarkHighlighter(QPlainTextEdit* pane) : QObject(pane), pane_(pane) {
    TakeColoursFromPalette();
    pane_->installEventFilter(this);
    connect(pane_, &QPlainTextEdit::updateRequest, this, &MarkHighlighter::ViewUpdated);
    connect(pane_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MarkHighlighter::ShowMarksInView);
}

QColor MarkHighlighter::Colour() {
    return DesignedMarkColour();
}

void MarkHighlighter::TakeColoursFromPalette() {
    const MarkColours colours = MarkHighlightColours(pane_->palette());
    format_.setBackground(colours.background);
    format_.setForeground(colours.text);
}

// A change of the colour scheme reaches the pane as a palette change: the marks in view are
// handed over again in the new colours.
bool MarkHighlighter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pane_ && event->type() == QEvent::PaletteChange) {
        TakeColoursFromPalette();
        QList<QTextEdit::ExtraSelection> recoloured = pane_->extraSelections();
        if (!recoloured.isEmpty()) {
            for (QTextEdit::ExtraSelection& selection : recoloured) {
                selection.format = format_;
            }
            pane_->setExtraSelections(recoloured);
        }
    }
    return QObject::eventFilter(watched, event);
}

void MarkHighlighter::SetMarks(std::vector<int> positions) {
    // Positions come in report order: one ascending run per check. Merging a few runs costs
    // far less than sorting a million marks anew.
    std::vector<std::size_t> runStarts;
    for (std::size_t i = 1; i < positions.size() && runStarts.size() <= 16; ++i) {
        if (positions[i] < positions[i - 1]) {
            runStarts.push_back(i);
        }
    }
    if (runStarts.size() > 16) {
        std::sort(positions.begin(), positions.end());
    } else {
        for (std::size_t r = 0; r < runStarts.size(); ++r) {
            const std::size_t end = r + 1 < runStarts.size() ? runStarts[r + 1] : positions.size();
            std::inplace_merge(positions.begin(), positions.begin() + std::ptrdiff_t(runStarts[r]),
                               positions.begin() + std::ptrdiff_t(end));
        }
    }
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    marks_ = std::move(positions);
    shownBegin_ = shownEnd_ = 0;
    pane_->setExtraSelections({});
    ShowMarksInView();
}

void MarkHighlighter::Clear() {
    if (marks_.empty()) {
        return;
    }
    marks_.clear();
    shownBegin_ = shownEnd_ = 0;
    pane_->setExtraSelections({});
}

void MarkHighlighter::ViewUpdated(const QRect& changed, int scrolled) {
    if (scrolled == 0 && !changed.contains(pane_->viewport()->rect())) {
        return;  // nothing moved: the marks in view are the same
    }
    ShowMarksInView();
}

// The pane scrolls by whole lines: the scroll bar's value is the number of the top line, counted
// over the lines the paragraphs are wrapped into. From there the paragraphs' line tables give
// where each visible line starts and ends. Nothing here asks a paragraph for the place of a
// character (cursorForPosition would): Qt answers that by analysing the whole paragraph, which
// for a text without line breaks is the whole text.
std::pair<int, int> MarkHighlighter::CharactersOnScreen() const {
    const QTextDocument* doc = pane_->document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    if (layout == nullptr) {
        return {0, doc->characterCount()};
    }
    // A few lines more on either side: scrolled to its end, the pane shows a little above the
    // top line the scroll bar gives.
    constexpr int kMarginLines = 3;
    const int topLine = std::max(0, pane_->verticalScrollBar()->value() - kMarginLines);
    QTextBlock block = doc->findBlockByLineNumber(topLine);
    int line = block.isValid() ? std::max(0, topLine - block.firstLineNumber()) : 0;
    const qreal height =
        pane_->viewport()->height() + 2 * kMarginLines * pane_->fontMetrics().lineSpacing();
    qreal covered = 0;
    int from = -1;
    int to = 0;
    for (; block.isValid() && covered < height; block = block.next(), line = 0) {
        if (!block.isVisible()) {
            continue;
        }
        layout->blockBoundingRect(block);  // lays the paragraph out if it never was
        const QTextLayout* lines = block.layout();
        if (lines == nullptr || lines->lineCount() == 0) {
            from = from < 0 ? block.position() : from;
            to = block.position() + block.length();
            covered += pane_->fontMetrics().lineSpacing();
            continue;
        }
        for (; line < lines->lineCount() && covered < height; ++line) {
            const QTextLine visible = lines->lineAt(line);
            from = from < 0 ? block.position() + visible.textStart() : from;
            to = block.position() + visible.textStart() + visible.textLength() + 1;
            covered += visible.height();
        }
    }
    return {std::max(from, 0), to};
}

void MarkHighlighter::ShowMarksInView() {
    if (marks_.empty()) {
        return;
    }
    const auto [from, to] = CharactersOnScreen();
    if (from >= to) {
        return;
    }

    const auto begin = std::lower_bound(marks_.begin(), marks_.end(), from);
    const auto end = std::lower_bound(begin, marks_.end(), to);
    const auto newBegin = std::size_t(begin - marks_.begin());
    const auto newEnd = std::size_t(end - marks_.begin());
    if (newBegin == shownBegin_ && newEnd == shownEnd_) {
        return;  // also ends the round trip through the repaint that setExtraSelections asks for
    }
    shownBegin_ = newBegin;
    shownEnd_ = newEnd;

    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(qsizetype(newEnd - newBegin));
    const int documentEnd = pane_->document()->characterCount() - 1;
    for (auto mark = begin; mark != end; ++mark) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(pane_->document());
        selection.cursor.setPosition(std::min(*mark, documentEnd));
        selection.cursor.setPosition(std::min(*mark + 1, documentEnd), QTextCursor::KeepAnchor);
        selection.format = format_;
        selections.append(selection);
    }
    pane_->setExtraSelections(selections);
}

}  // namespace morv
