/*
 * Paints, in a strip at the left edge of the report pane, the line:column of each finding's mark
 * in the checked text, and gives the same as a tool-tip. SetPlaces sorts and dedups the marks'
 * positions and computes their places once through LinesAndColumns; PlaceOf finds a report block's
 * place by binary search on the mark its FindingLine carries. Fit sizes the strip to the widest
 * label, hands that width to the report as its left margin and hides the strip when there is
 * nothing to show. It runs on construction, on new places, and when the report is resized or
 * changes font. Any edit of the source text dims the labels until the next SetPlaces.
 */
#include "ui/finding_place_margin.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>
#include <numeric>

#include "ui/finding_line.h"
#include "ui/memo_pane.h"
#include "ui/text_units.h"

namespace morv {
namespace {

constexpr int kPadding = 4;  // pixels on each side of a label

}  // namespace

FindingPlaceMargin::FindingPlaceMargin(MemoPane* report, QPlainTextEdit* source)
    : QWidget(report), report_(report) {
    setObjectName(QStringLiteral("FindingPlaces"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    report_->installEventFilter(this);
    // The report asks for repaints when it scrolls or its text changes; the labels have to follow
    // their rows.
    connect(report_, &QPlainTextEdit::updateRequest, this, [this] { update(); });
    connect(source->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) {
                // The first edit dims the labels; later edits find stale_ set and cause no further
                // repaint.
                if ((removed != 0 || added != 0) && !stale_) {
                    stale_ = true;
                    update();
                }
            });
    // At construction widest_ is empty, so the strip starts at zero width and hidden.
    Fit();
}

void FindingPlaceMargin::SetPlaces(const QString& checkedText,
                                   const std::vector<std::size_t>& markPositions) {
    positions_ = markPositions;
    // Sorted and without duplicates, for the binary search in PlaceOf, which takes places_ at the
    // same index as the position in positions_.
    std::sort(positions_.begin(), positions_.end());
    positions_.erase(std::unique(positions_.begin(), positions_.end()), positions_.end());
    places_ = LinesAndColumns(UnitsOf(checkedText), positions_);
    std::size_t longestLine = 0;
    std::size_t longestColumn = 0;
    for (const LineColumn& place : places_) {
        longestLine = std::max(longestLine, place.Line);
        longestColumn = std::max(longestColumn, place.Column);
    }
    // Digits are equally wide in the fonts in use: the largest numbers make the widest label.
    widest_ = places_.empty() ? QString()
                              : QString(QString::number(longestLine).size(), u'8') + u':' +
                                    QString(QString::number(longestColumn).size(), u'8');
    stale_ = false;
    Fit();
    update();
}

std::optional<LineColumn> FindingPlaceMargin::PlaceOf(const QTextBlock& reportBlock) const {
    const auto mark = FindingMarkOf(reportBlock);
    // Only the first block of a finding shows a label; an unmarked block shows none.
    if (!mark || FindingMarkOf(reportBlock.previous()) == mark) {
        return std::nullopt;  // no finding, or not the first row of its line
    }
    const auto at = std::lower_bound(positions_.begin(), positions_.end(), *mark);
    // A mark that is not among the places given shows no label.
    if (at == positions_.end() || *at != *mark) {
        return std::nullopt;
    }
    return places_[std::size_t(at - positions_.begin())];
}

QString FindingPlaceMargin::Label(LineColumn place) {
    return QStringLiteral("%1:%2").arg(place.Line).arg(place.Column);
}

QString FindingPlaceMargin::ToolTip(LineColumn place) {
    return QStringLiteral("Строка %1, знак %2 в проверенном тексте")
        .arg(place.Line)
        .arg(place.Column);
}

void FindingPlaceMargin::Fit() {
    // Both paddings are included: the label's width, plus kPadding on the left and on the right.
    const int width =
        widest_.isEmpty() ? 0 : report_->fontMetrics().horizontalAdvance(widest_) + 2 * kPadding;
    report_->SetLeftMargin(width);
    const QRect area = report_->contentsRect();
    setGeometry(area.left(), area.top(), width, area.height());
    // A width of zero, with no places, hides the strip.
    setVisible(width > 0);
}

QTextBlock FindingPlaceMargin::BlockAt(int y) const {
    // Only the row matters, so x is 0.
    return report_->cursorForPosition(QPoint(0, y)).block();
}

void FindingPlaceMargin::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(report_->font());
    painter.setPen(
        palette().color(stale_ ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
    const int bottom = report_->viewport()->height();
    // Starts from the block at the top of the viewport and stops at the first row that begins
    // below it, so only visible rows are painted.
    for (QTextBlock block = BlockAt(0); block.isValid(); block = block.next()) {
        const QRect row = report_->cursorRect(QTextCursor(block));
        if (row.top() > bottom) {
            break;
        }
        if (const auto place = PlaceOf(block)) {
            // Right-aligned up to kPadding from the strip's right edge, vertically centred on the
            // block's first line.
            painter.drawText(QRect(0, row.top(), width() - kPadding, row.height()),
                             Qt::AlignRight | Qt::AlignVCenter, Label(*place));
        }
    }
}

bool FindingPlaceMargin::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QTextBlock block = BlockAt(help->pos().y());
        const auto place = PlaceOf(block);
        const QRect row = report_->cursorRect(QTextCursor(block));
        // The tool-tip is given only with the pointer inside the row of a labelled block; the
        // position below the last row maps to the last block, and the row check keeps blank space
        // without a tip.
        if (place && help->pos().y() >= row.top() && help->pos().y() <= row.bottom()) {
            QToolTip::showText(help->globalPos(), ToolTip(*place), this);
        } else {
            QToolTip::hideText();
            // Ignored but handled: no other tool-tip takes its place.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

bool FindingPlaceMargin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == report_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        Fit();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace morv
