/*
 * Links the report pane to the source pane. An event filter on the report and its viewport turns a
 * left double-click or Ctrl+Enter into JumpFrom. JumpFrom resolves the block to its finding's
 * first row, makes that finding current, and then either selects its mark in the source or shows
 * the stale notice. StepToFinding searches the report's blocks for the next or previous finding
 * start and hands it to JumpFrom. MarkReportLines re-marks the visible current and stale lines on
 * every update request of the report; markedLines_ caches the last hand-over, and clearing it
 * forces the next one.
 */
#include "ui/findings/finding_navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "ui/findings/finding_line.h"
#include "ui/findings/finding_table.h"
#include "ui/findings/mark_highlighter.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/scheme_colours.h"

namespace morv {
namespace {

// A finding line may take several blocks; each carries the same index.
bool StartsFinding(const QTextBlock& block) {
    // A block starts a finding when it has an index and the block above has a different one or
    // none; with rows indexed 3, 3, 4, only the first 3 and the 4 start findings.
    const auto index = FindingIndexOf(block);
    return index && FindingIndexOf(block.previous()) != index;
}

// The finding a block leads to: its own, or for a header (a line that is no finding, directly
// above one) the first one under it.
QTextBlock FindingLedToFrom(QTextBlock block) {
    // A header is a row without an index whose next row has one; it leads to that next row.
    if (!FindingIndexOf(block) && block.next().isValid() && FindingIndexOf(block.next())) {
        return block.next();
    }
    // From a continuation row, climbs to the first row of the same finding; a row with no index
    // and no finding below leads nowhere, giving an invalid block.
    while (block.isValid() && FindingIndexOf(block) && !StartsFinding(block)) {
        block = block.previous();
    }
    return FindingIndexOf(block) ? block : QTextBlock();
}

}  // namespace

FindingNavigator::FindingNavigator(QPlainTextEdit* source, QPlainTextEdit* report,
                                   FindingTable* findings, QObject* parent)
    : QObject(parent),
      source_(source),
      report_(report),
      findings_(findings),
      reportViewport_(report->viewport()),
      highlighter_(new MarkHighlighter(source)) {
    // Key and palette events come to the report itself, mouse events to its viewport, so both are
    // filtered.
    report_->installEventFilter(this);
    report_->viewport()->installEventFilter(this);
    connect(findings_, &FindingTable::Changed, this, &FindingNavigator::FindingsChanged);
    // Scrolling and repaints ask for updates, so the lines that come into view are marked; the
    // equality check in MarkReportLines stops this from looping.
    connect(report_, &QPlainTextEdit::updateRequest, this,
            [this](const QRect&, int) { MarkReportLines(); });
}

QString FindingNavigator::StaleNotice() {
    return QStringLiteral("Текст изменён после проверки — запустите проверку снова");
}

void FindingNavigator::FindingsChanged() {
    // After a new run the table may be shorter than the old current index, which then names no
    // finding.
    if (current_ && *current_ >= findings_->Size()) {
        ForgetCurrent();
    }
    highlighter_->SetMarks(findings_->LivePositions());
    // The same blocks and kinds may now belong to other findings or staleness, so the cached
    // hand-over must not be reused.
    markedLines_.clear();
    MarkReportLines();
}

void FindingNavigator::ForgetCurrent() {
    current_.reset();
    markedLines_.clear();
    MarkReportLines();
    // 0 of Size() means that no finding is current.
    emit CurrentChanged(0, findings_->Size());
}

void FindingNavigator::MarkReportLines() {
    std::vector<std::pair<int, bool>> lines;  // block number, current (else stale)
    // Only blocks from the top of the viewport down to the first one below its bottom are looked
    // at; others are marked when scrolled into view.
    const int bottom = report_->viewport()->height();
    for (QTextBlock block = report_->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
         block = block.next()) {
        if (report_->cursorRect(QTextCursor(block)).top() > bottom) {
            break;
        }
        const auto index = FindingIndexOf(block);
        // Report lines may carry indices that the table no longer holds; they get no mark.
        if (!index || *index >= findings_->Size()) {
            continue;
        }
        // The current line is marked whether stale or not; other lines are marked only when stale.
        if (index == current_) {
            lines.emplace_back(block.blockNumber(), true);
        } else if (findings_->At(*index).Stale) {
            lines.emplace_back(block.blockNumber(), false);
        }
    }
    if (lines == markedLines_) {
        return;  // also ends the round trip through the repaint that setExtraSelections asks for
    }
    markedLines_ = lines;
    QList<QTextEdit::ExtraSelection> selections;
    // The current line stands out by a tint of the selection colour; stale lines are greyed,
    // both still readable (scheme_colours.h).
    const FindingLineColours colours = FindingLineColoursFor(report_->palette());
    for (const auto& [number, current] : lines) {
        const QTextBlock block = report_->document()->findBlockByNumber(number);
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(block);
        // The current line's background needs a cursor without a selection to span the full width;
        // a stale line instead selects its text for the grey foreground.
        if (current) {
            selection.format.setBackground(colours.current);
            selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        } else {
            selection.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        if (findings_->At(*FindingIndexOf(block)).Stale) {
            selection.format.setForeground(colours.stale);
        }
        selections.append(selection);
    }
    // A full-width line shows only from a cursor without a selection: the stale colour of a
    // current line goes on a second selection over its text.
    for (const auto& [number, current] : lines) {
        const QTextBlock block = report_->document()->findBlockByNumber(number);
        if (current && findings_->At(*FindingIndexOf(block)).Stale) {
            QTextEdit::ExtraSelection text;
            text.cursor = QTextCursor(block);
            text.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            text.format.setForeground(colours.stale);
            selections.append(text);
        }
    }
    // This causes a repaint and thus another update request; the next call finds the same lines
    // and returns early.
    report_->setExtraSelections(selections);
}

void FindingNavigator::ShowStaleNotice(const QTextBlock& reportBlock) {
    const QRect line = report_->cursorRect(QTextCursor(reportBlock));
    // The tool-tip opens just under the line's bottom-left corner, mapped to screen coordinates.
    QToolTip::showText(report_->viewport()->mapToGlobal(line.bottomLeft()), StaleNotice(), report_);
}

bool FindingNavigator::StepToFinding(bool forward) {
    const QTextBlock caret = report_->textCursor().block();
    QTextBlock found;
    if (forward) {
        for (QTextBlock b = caret.next(); b.isValid() && !found.isValid(); b = b.next()) {
            if (StartsFinding(b)) {
                found = b;
            }
        }
    } else {
        // From inside a finding, the backward search starts at its first row. With the caret on
        // the second row of finding 5, it therefore finds finding 4 rather than the start of 5.
        const QTextBlock current = FindingIndexOf(caret) ? FindingLedToFrom(caret) : caret;
        for (QTextBlock b = current.previous(); b.isValid() && !found.isValid(); b = b.previous()) {
            if (StartsFinding(b)) {
                found = b;
            }
        }
    }
    if (!found.isValid()) {
        // Wrapping searches from the first block going forward or the last going backward; the
        // beep comes whether or not a finding is then found.
        QApplication::beep();  // at an end, or nothing to find at all
        const QTextDocument* doc = report_->document();
        for (QTextBlock b = forward ? doc->firstBlock() : doc->lastBlock();
             b.isValid() && !found.isValid(); b = forward ? b.next() : b.previous()) {
            if (StartsFinding(b)) {
                found = b;
            }
        }
        if (!found.isValid()) {
            return false;
        }
    }
    // The caret is put on the found finding's first row before jumping, so the next step starts
    // from there.
    report_->setTextCursor(QTextCursor(found));
    report_->ensureCursorVisible();
    return JumpFrom(found);
}

bool FindingNavigator::JumpFrom(const QTextBlock& reportBlock) {
    const QTextBlock finding = FindingLedToFrom(reportBlock);
    const auto index = FindingIndexOf(finding);
    if (!index || *index >= findings_->Size()) {
        return false;
    }
    // Only a header differs from its finding; the caret moves down to the finding's first row.
    if (finding != reportBlock) {
        report_->setTextCursor(QTextCursor(finding));  // from the header to its first finding
    }
    // Re-marking and the signal happen only when the current finding actually changes; the
    // signal's number counts from 1.
    if (current_ != index) {
        current_ = index;
        markedLines_.clear();
        MarkReportLines();
        emit CurrentChanged(*index + 1, findings_->Size());
    }
    const ReportedFinding& found = findings_->At(*index);
    // A stale finding still counts as a jump, returning true, but nothing in the source is
    // selected.
    if (found.Stale) {
        ShowStaleNotice(finding);
        emit Jumped(finding, false);
        return true;
    }
    // SelectMark is given the mark's position as it now stands after the followed edits.
    SelectMark(*source_, found.DocumentPosition);
    emit Jumped(finding, true);
    return true;
}

bool FindingNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == reportViewport_ && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton) {
            const QTextBlock block =
                report_->cursorForPosition(click->position().toPoint()).block();
            // The event is consumed only when a jump happened, so a double-click elsewhere keeps
            // the pane's own handling.
            const bool jumped = JumpFrom(block);
            noticeAwaitsRelease_ = jumped && current_ && *current_ < findings_->Size() &&
                                   findings_->At(*current_).Stale;
            return jumped;
        }
    }
    if (watched == reportViewport_ && event->type() == QEvent::MouseButtonRelease &&
        noticeAwaitsRelease_) {
        // Shows the notice again at the caret's line, after the release that closed the tool-tip.
        noticeAwaitsRelease_ = false;
        ShowStaleNotice(report_->textCursor().block());
    }
    if (watched == report_ && event->type() == QEvent::PaletteChange) {
        markedLines_.clear();  // the same lines, in the new scheme's colours
        MarkReportLines();
    }
    if (watched == report_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad flag is ignored, so Ctrl with either Enter key counts; any other modifier
        // added, such as Shift, does not.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            JumpFrom(report_->textCursor().block());
            return true;  // Ctrl+Enter types nothing into the report either way
        }
    }
    // Every other event passes on unconsumed.
    return QObject::eventFilter(watched, event);
}

}  // namespace morv
