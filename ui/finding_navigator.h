// Takes the user from a finding in the report pane to its mark in the source pane.
//
// A run tells the navigator the text it scanned (BeginRun) and the marks it reported
// (EndRun); the report lines carry their marks' positions themselves (finding_line.h).
// Double-clicking a finding line, or Ctrl+Enter on it, selects the mark in the source pane,
// scrolls it into view and moves the focus there. Every reported mark is highlighted in the
// source pane until the next run or the first edit of the source text; after such an edit the
// positions no longer hold, and a jump only says so in a tool-tip.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <vector>

class QPlainTextEdit;
class QTextBlock;

namespace morv {

class MarkHighlighter;

class FindingNavigator : public QObject {
    Q_OBJECT
public:
    FindingNavigator(QPlainTextEdit* source, QPlainTextEdit* report, QObject* parent);

    // `sourceText` is the source pane's text exactly as the run scans it: paragraphs joined
    // by CR LF.
    void BeginRun(const QString& sourceText);
    // The 1-based positions, in that text, of every mark the run reported.
    void EndRun(const std::vector<std::size_t>& markPositions);

    // Jumps to the mark of the finding on `reportBlock`; false when the block is no finding.
    bool JumpFrom(const QTextBlock& reportBlock);

    bool PositionsHold() const { return positionsHold_; }
    const MarkHighlighter& Highlighter() const { return *highlighter_; }

    static QString StaleNotice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ForgetPositions();
    int DocumentPosition(std::size_t markPosition) const;

    QPlainTextEdit* source_;
    QPlainTextEdit* report_;
    MarkHighlighter* highlighter_;
    std::vector<qsizetype> paragraphBreaks_;  // where each CR LF stands in the scanned text
    bool positionsHold_ = false;
};

}  // namespace morv
