// Takes the user from a finding in the report pane to its mark in the source pane.
//
// The findings live in the window's FindingTable (finding_table.h), and each report line knows
// its finding (finding_line.h). Double-clicking a finding line, or Ctrl+Enter on it, selects
// the mark in the source pane, scrolls its line to the middle of the pane and moves the focus
// there; on a header line the same goes to the header's first finding. StepToFinding walks
// the findings from the report's caret (the window's F8 and Shift+F8). The finding last gone
// to is the current one: its report line is highlighted across the pane, and CurrentChanged
// tells its number in the run's order.
//
// The marks follow the edits of the source text: every mark still there stays highlighted and
// a jump lands on it. A finding whose own mark was deleted or replaced is stale: its report
// line is greyed, and a jump to it only says so in a tool-tip.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QTextBlock;

namespace morv {

class FindingTable;
class MarkHighlighter;

class FindingNavigator : public QObject {
    Q_OBJECT
public:
    FindingNavigator(QPlainTextEdit* source, QPlainTextEdit* report, FindingTable* findings,
                     QObject* parent);

    // Jumps to the mark of the finding on `reportBlock`, or of the first finding under it when
    // it is a header line; false when it is neither.
    bool JumpFrom(const QTextBlock& reportBlock);

    // Puts the report's caret on the next finding line after it (`forward`) or the one before
    // it, and jumps there. Past the last or the first finding it wraps round with a beep; with
    // no findings in the report it only beeps. Returns whether there was a finding to go to.
    bool StepToFinding(bool forward);

    // The index in the FindingTable of the finding last gone to, if any.
    std::optional<std::size_t> Current() const { return current_; }
    // Forgets the current finding (a new run, another file).
    void ForgetCurrent();

    const MarkHighlighter& Highlighter() const { return *highlighter_; }

    static QString StaleNotice();

signals:
    // After each jump from a finding line (its first block): whether its mark was selected,
    // or only the stale-text notice shown.
    void Jumped(const QTextBlock& finding, bool markShown);
    // The current finding changed: `number` of `count` (from 1), or 0 of `count` for none.
    void CurrentChanged(std::size_t number, std::size_t count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FindingsChanged();
    void ShowStaleNotice(const QTextBlock& reportBlock);
    // The report lines in view: the current one highlighted, stale ones greyed.
    void MarkReportLines();

    QPlainTextEdit* source_;
    QPlainTextEdit* report_;
    FindingTable* findings_;
    // Compared with, never asked: the events of the report pane's own destruction pass through
    // eventFilter, when the pane is no longer one to ask for its viewport.
    QObject* reportViewport_;
    MarkHighlighter* highlighter_;
    std::optional<std::size_t> current_;
    // The blocks and kinds last handed to the report pane, so that a repaint they cause does
    // not hand them over again.
    std::vector<std::pair<int, bool>> markedLines_;
    // The notice shown by a double-click, to be shown again after the release that follows:
    // Qt's tool-tip closes on any mouse release.
    bool noticeAwaitsRelease_ = false;
};

}  // namespace morv
