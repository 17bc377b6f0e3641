// Takes the user from a finding in the report pane to its mark in the source pane.
//
// A run tells the navigator the text it scanned (BeginRun) and the marks it reported
// (EndRun); the report lines carry their marks' positions themselves (finding_line.h).
// Double-clicking a finding line, or Ctrl+Enter on it, selects the mark in the source pane,
// scrolls its line to the middle of the pane and moves the focus there; on a header line the
// same goes to the header's first finding. StepToFinding walks the findings from the report's
// caret (the window's F8 and Shift+F8). Every reported mark is highlighted in the source pane
// until the next run or the first edit of the source text; after such an edit the positions no
// longer hold, and a jump only says so in a tool-tip.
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

    // Jumps to the mark of the finding on `reportBlock`, or of the first finding under it when
    // it is a header line; false when it is neither.
    bool JumpFrom(const QTextBlock& reportBlock);

    // Puts the report's caret on the next finding line after it (`forward`) or the one before
    // it, and jumps there. Past the last or the first finding it wraps round with a beep; with
    // no findings in the report it only beeps. Returns whether there was a finding to go to.
    bool StepToFinding(bool forward);

    bool PositionsHold() const { return positionsHold_; }
    const MarkHighlighter& Highlighter() const { return *highlighter_; }

    static QString StaleNotice();

signals:
    // After each jump from a finding line (its first block): whether its mark was selected,
    // or only the stale-text notice shown.
    void Jumped(const QTextBlock& finding, bool markShown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ForgetPositions();
    void ShowStaleNotice(const QTextBlock& reportBlock);
    int DocumentPosition(std::size_t markPosition) const;

    QPlainTextEdit* source_;
    QPlainTextEdit* report_;
    // Compared with, never asked: the events of the report pane's own destruction pass through
    // eventFilter, when the pane is no longer one to ask for its viewport.
    QObject* reportViewport_;
    MarkHighlighter* highlighter_;
    std::vector<qsizetype> paragraphBreaks_;  // where each CR LF stands in the scanned text
    bool positionsHold_ = false;
    // The notice shown by a double-click, to be shown again after the release that follows:
    // Qt's tool-tip closes on any mouse release.
    bool noticeAwaitsRelease_ = false;
};

}  // namespace morv
