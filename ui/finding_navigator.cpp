#include "ui/finding_navigator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "ui/finding_line.h"
#include "ui/mark_highlighter.h"

namespace morv {

FindingNavigator::FindingNavigator(QPlainTextEdit* source, QPlainTextEdit* report, QObject* parent)
    : QObject(parent), source_(source), report_(report), highlighter_(new MarkHighlighter(source)) {
    report_->installEventFilter(this);
    report_->viewport()->installEventFilter(this);
    connect(source_->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                if (removed != 0 || added != 0) {
                    ForgetPositions();
                }
            });
}

QString FindingNavigator::StaleNotice() {
    return QStringLiteral("Текст изменён после проверки — запустите проверку снова");
}

void FindingNavigator::BeginRun(const QString& sourceText) {
    highlighter_->Clear();
    paragraphBreaks_.clear();
    for (qsizetype i = sourceText.indexOf(u'\r'); i >= 0; i = sourceText.indexOf(u'\r', i + 1)) {
        if (i + 1 < sourceText.size() && sourceText[i + 1] == u'\n') {
            paragraphBreaks_.push_back(i);
        }
    }
    positionsHold_ = true;
}

void FindingNavigator::EndRun(const std::vector<std::size_t>& markPositions) {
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
    const auto breaksBefore =
        std::lower_bound(paragraphBreaks_.begin(), paragraphBreaks_.end(), index) -
        paragraphBreaks_.begin();
    const int last = std::max(0, source_->document()->characterCount() - 1);
    return int(std::clamp<qsizetype>(index - breaksBefore, 0, last));
}

bool FindingNavigator::JumpFrom(const QTextBlock& reportBlock) {
    const auto mark = FindingMarkOf(reportBlock);
    if (!mark) {
        return false;
    }
    if (!positionsHold_) {
        const QRect line = report_->cursorRect(QTextCursor(reportBlock));
        QToolTip::showText(report_->viewport()->mapToGlobal(line.bottomLeft()), StaleNotice(),
                           report_);
        return true;
    }
    const int at = DocumentPosition(*mark);
    QTextCursor cursor(source_->document());
    cursor.setPosition(at);
    cursor.setPosition(std::min(at + 1, source_->document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    source_->setTextCursor(cursor);
    source_->ensureCursorVisible();
    source_->setFocus(Qt::OtherFocusReason);
    return true;
}

bool FindingNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == report_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton) {
            return JumpFrom(report_->cursorForPosition(click->position().toPoint()).block());
        }
    }
    if (watched == report_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            JumpFrom(report_->textCursor().block());
            return true;  // Ctrl+Enter types nothing into the report either way
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morv
