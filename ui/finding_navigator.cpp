/*
 * Takes the user from a finding in the report pane to its mark in the source pane, and keeps the
 * reported marks highlighted there. BeginRun records where each CR LF stands in the scanned text
 * and declares the positions valid; EndRun turns the reported 1-based positions into document
 * positions through DocumentPosition and gives them to the MarkHighlighter. Any edit of the source
 * document clears that validity and the highlights, so EndRun after such an edit does nothing and
 * later jumps only show the stale-text tool-tip. JumpFrom is reached from a double-click or
 * Ctrl+Enter through eventFilter and from StepToFinding. It resolves the report block to the first
 * block of its finding, selects one unit in the source or shows the notice, and emits Jumped
 * either way.
 */
#include "ui/finding_navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "ui/finding_line.h"
#include "ui/mark_highlighter.h"

namespace morv {
namespace {

// A finding line may take several blocks; each carries the same position.
bool StartsFinding(const QTextBlock& block) {
    // A finding starts where a block carries a mark and the block above carries none or a
    // different one; the later blocks of the same line repeat the same mark and so never count.
    const auto mark = FindingMarkOf(block);
    return mark && FindingMarkOf(block.previous()) != mark;
}

// The finding a block leads to: its own, or for a header (a line that is no finding, directly
// above one) the first one under it.
QTextBlock FindingLedToFrom(QTextBlock block) {
    // A block with no mark directly above a marked one is a header: it leads to that next block,
    // the first finding under it.
    if (!FindingMarkOf(block) && block.next().isValid() && FindingMarkOf(block.next())) {
        return block.next();
    }
    // From a later block of a finding, climbs to the block that starts it, so the caller always
    // gets the finding's first block.
    while (block.isValid() && FindingMarkOf(block) && !StartsFinding(block)) {
        block = block.previous();
    }
    // A block with no mark that is not directly above a finding leads nowhere: the invalid block
    // tells the caller there is no finding.
    return FindingMarkOf(block) ? block : QTextBlock();
}

}  // namespace

FindingNavigator::FindingNavigator(QPlainTextEdit* source, QPlainTextEdit* report, QObject* parent)
    : QObject(parent),
      source_(source),
      report_(report),
      reportViewport_(report->viewport()),
      highlighter_(new MarkHighlighter(source)) {
    // Key presses arrive at the report widget itself, mouse clicks at its viewport, so both are
    // filtered.
    report_->installEventFilter(this);
    report_->viewport()->installEventFilter(this);
    connect(source_->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                // A change that neither removed nor added units leaves every recorded position
                // where it was, so only a real edit makes the positions stale.
                if (removed != 0 || added != 0) {
                    ForgetPositions();
                }
            });
}

QString FindingNavigator::StaleNotice() {
    // FindingSpeech announces the same text when a jump finds the positions stale.
    return QStringLiteral("Текст изменён после проверки — запустите проверку снова");
}

void FindingNavigator::BeginRun(const QString& sourceText) {
    // Highlights from the previous run go at once; the new ones come only with EndRun.
    highlighter_->Clear();
    paragraphBreaks_.clear();
    // Only a CR directly followed by LF is a paragraph break; a lone CR stays one unit. The scan
    // runs left to right, so the indices are ascending, which DocumentPosition's binary search
    // needs; for example "ab\r\ncd" gives {2}.
    for (qsizetype i = sourceText.indexOf(u'\r'); i >= 0; i = sourceText.indexOf(u'\r', i + 1)) {
        if (i + 1 < sourceText.size() && sourceText[i + 1] == u'\n') {
            paragraphBreaks_.push_back(i);
        }
    }
    // Set here, before the run reports, so an edit made while the run is under way clears it and
    // EndRun then leaves the stale marks unhighlighted.
    positionsHold_ = true;
}

void FindingNavigator::EndRun(const std::vector<std::size_t>& markPositions) {
    // The source changed after BeginRun: the positions would point at the wrong units.
    if (!positionsHold_) {
        return;
    }
    std::vector<int> documentPositions;
    documentPositions.reserve(markPositions.size());
    for (std::size_t position : markPositions) {
        documentPositions.push_back(DocumentPosition(position));
    }
    highlighter_->SetMarks(std::move(documentPositions));
}

void FindingNavigator::ForgetPositions() {
    positionsHold_ = false;
    highlighter_->Clear();
}

// The scanned text has two units (CR LF) where the document has one paragraph break; a mark
// reported on either unit of a break maps to that break.
int FindingNavigator::DocumentPosition(std::size_t markPosition) const {
    const auto index = qsizetype(markPosition) - 1;
    // Counts the CR LF pairs whose CR stands before the 0-based index. With breaks {2} in
    // "ab\r\ncd", mark 5 ('c', index 4) has one break before it and maps to 3, the 'c' after the
    // paragraph separator. Mark 3 (the CR, index 2) has none before it and maps to 2. Mark 4 (the
    // LF, index 3) has one before it and also maps to 2, the break itself.
    const auto breaksBefore =
        std::lower_bound(paragraphBreaks_.begin(), paragraphBreaks_.end(), index) -
        paragraphBreaks_.begin();
    // characterCount includes the document's final paragraph separator, so the highest position is
    // one less; the clamp also sends a position of 0 (index -1) to the start.
    const int last = std::max(0, source_->document()->characterCount() - 1);
    return int(std::clamp<qsizetype>(index - breaksBefore, 0, last));
}

void FindingNavigator::ShowStaleNotice(const QTextBlock& reportBlock) {
    // The notice is placed at the bottom-left corner of the block's first line, converted to
    // screen coordinates.
    const QRect line = report_->cursorRect(QTextCursor(reportBlock));
    QToolTip::showText(report_->viewport()->mapToGlobal(line.bottomLeft()), StaleNotice(), report_);
}

bool FindingNavigator::StepToFinding(bool forward) {
    const QTextBlock caret = report_->textCursor().block();
    QTextBlock found;
    if (forward) {
        // Forward starts after the caret's block, so from any block of the current finding the
        // next finding's first block is found.
        for (QTextBlock b = caret.next(); b.isValid() && !found.isValid(); b = b.next()) {
            if (StartsFinding(b)) {
                found = b;
            }
        }
    } else {
        // Backward first goes to the start of the caret's own finding; otherwise, from a later
        // block of a finding, the search would stop at that same finding's start.
        const QTextBlock current = FindingMarkOf(caret) ? FindingLedToFrom(caret) : caret;
        for (QTextBlock b = current.previous(); b.isValid() && !found.isValid(); b = b.previous()) {
            if (StartsFinding(b)) {
                found = b;
            }
        }
    }
    if (!found.isValid()) {
        // The beep marks the wrap or an empty report; the search then starts again from the first
        // block (forward) or the last one (backward, so the last finding is found first).
        QApplication::beep();  // at an end, or nothing to find at all
        const QTextDocument* doc = report_->document();
        for (QTextBlock b = forward ? doc->firstBlock() : doc->lastBlock();
             b.isValid() && !found.isValid(); b = forward ? b.next() : b.previous()) {
            if (StartsFinding(b)) {
                found = b;
            }
        }
        if (!found.isValid()) {
            // No block in the report starts a finding: nothing to go to.
            return false;
        }
    }
    report_->setTextCursor(QTextCursor(found));
    report_->ensureCursorVisible();
    // found starts a finding, so JumpFrom returns true here.
    return JumpFrom(found);
}

bool FindingNavigator::JumpFrom(const QTextBlock& reportBlock) {
    const QTextBlock finding = FindingLedToFrom(reportBlock);
    const auto mark = FindingMarkOf(finding);
    if (!mark) {
        return false;
    }
    // The caret moves when the user was on a header or on a later block of the finding, so the
    // caret always ends on the finding's first block.
    if (finding != reportBlock) {
        report_->setTextCursor(QTextCursor(finding));  // from the header to its first finding
    }
    // The positions no longer match the text: only the notice, and the jump still counts as done.
    if (!positionsHold_) {
        ShowStaleNotice(finding);
        emit Jumped(finding, false);
        return true;
    }
    const int at = DocumentPosition(*mark);
    QTextCursor cursor(source_->document());
    cursor.setPosition(at);
    // Selects the one unit at the mark; the end is capped at characterCount - 1 so it stays in the
    // document, which leaves an empty selection when the mark maps to the very end.
    cursor.setPosition(std::min(at + 1, source_->document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    source_->setTextCursor(cursor);
    // Brings the mark's line to the middle of the source pane before the source pane takes the
    // focus.
    source_->centerCursor();
    source_->setFocus(Qt::OtherFocusReason);
    emit Jumped(finding, true);
    return true;
}

bool FindingNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == reportViewport_ && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton) {
            // The click point is mapped to the report block under it, so a double-click on a
            // header or any block of a finding works.
            const bool jumped =
                JumpFrom(report_->cursorForPosition(click->position().toPoint()).block());
            // A left double-click is eaten only when it led to a finding; otherwise the report
            // gets it as usual, e.g. to select a word.
            noticeAwaitsRelease_ = jumped && !positionsHold_;
            return jumped;
        }
    }
    if (watched == reportViewport_ && event->type() == QEvent::MouseButtonRelease &&
        noticeAwaitsRelease_) {
        noticeAwaitsRelease_ = false;
        // The release is not eaten; the notice goes under the caret's block, which JumpFrom put on
        // the finding when the click was on a header or a later block.
        ShowStaleNotice(report_->textCursor().block());
    }
    if (watched == report_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad flag is masked so Ctrl with the keypad Enter counts too; any other modifier,
        // such as Shift, makes it no match.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            JumpFrom(report_->textCursor().block());
            return true;  // Ctrl+Enter types nothing into the report either way
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morv
