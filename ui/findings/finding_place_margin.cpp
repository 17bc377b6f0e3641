/*
 * Paints the place labels in a child widget over the left margin of the report pane, which it
 * reserves through SetLeftMargin. Fit sizes the widget from the widest label and is called at
 * construction, on each table Changed, and on a resize or font change of the report. paintEvent
 * labels each visible row that starts a finding, and tool-tip events spell out the place under the
 * pointer.
 */
#include "ui/findings/finding_place_margin.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "ui/findings/finding_line.h"
#include "ui/findings/finding_table.h"
#include "ui/widgets/memo_pane.h"

namespace morv {
namespace {

constexpr int kPadding = 4;  // pixels on each side of a label

}  // namespace

FindingPlaceMargin::FindingPlaceMargin(MemoPane* report, FindingTable* findings)
    : QWidget(report), report_(report), findings_(findings) {
    setObjectName(QStringLiteral("FindingPlaces"));
    // Filled with the window colour so that the margin stands apart from the report's text area.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    report_->installEventFilter(this);
    // Scrolling the report moves the rows, so the labels are repainted with it.
    connect(report_, &QPlainTextEdit::updateRequest, this, [this] { update(); });
    connect(findings_, &FindingTable::Changed, this, [this] {
        Fit();
        update();
    });
    Fit();
}

std::optional<LineColumn> FindingPlaceMargin::PlaceOf(const QTextBlock& reportBlock) const {
    const auto index = FindingIndexOf(reportBlock);
    // With rows indexed 2, 2, only the first row gets a place.
    if (!index || FindingIndexOf(reportBlock.previous()) == index || *index >= findings_->Size()) {
        return std::nullopt;  // no finding, or not the first row of its line
    }
    return findings_->PlaceOf(*index);
}

QString FindingPlaceMargin::Label(LineColumn place) {
    return QStringLiteral("%1:%2").arg(place.Line).arg(place.Column);
}

QString FindingPlaceMargin::ToolTip(LineColumn place) {
    return QStringLiteral("Строка %1, знак %2 в тексте").arg(place.Line).arg(place.Column);
}

void FindingPlaceMargin::Fit() {
    std::size_t longestLine = 0;
    std::size_t longestColumn = 0;
    for (std::size_t i = 0; i < findings_->Size(); ++i) {
        if (const auto place = findings_->PlaceOf(i)) {
            longestLine = std::max(longestLine, place->Line);
            longestColumn = std::max(longestColumn, place->Column);
        }
    }
    // Digits are equally wide in the fonts in use: the largest numbers make the widest label.
    widest_ = longestLine == 0 ? QString()
                               : QString(QString::number(longestLine).size(), u'8') + u':' +
                                     QString(QString::number(longestColumn).size(), u'8');
    const int width =
        widest_.isEmpty() ? 0 : report_->fontMetrics().horizontalAdvance(widest_) + 2 * kPadding;
    // The margin is reserved before the widget is placed inside the report's frame; at zero width
    // the widget is hidden.
    report_->SetLeftMargin(width);
    const QRect area = report_->contentsRect();
    setGeometry(area.left(), area.top(), width, area.height());
    setVisible(width > 0);
}

QTextBlock FindingPlaceMargin::BlockAt(int y) const {
    return report_->cursorForPosition(QPoint(0, y)).block();
}

void FindingPlaceMargin::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(report_->font());
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    const int bottom = report_->viewport()->height();
    for (QTextBlock block = BlockAt(0); block.isValid(); block = block.next()) {
        const QRect row = report_->cursorRect(QTextCursor(block));
        // The same walk as the navigator's: it stops at the first row below the viewport.
        if (row.top() > bottom) {
            break;
        }
        if (const auto place = PlaceOf(block)) {
            // The label is right-aligned, kPadding short of the right edge; the left padding is
            // the slack left by the width from Fit.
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
        // The block found may lie above the pointer, for example below the last row, so the
        // pointer must fall within that row.
        if (place && help->pos().y() >= row.top() && help->pos().y() <= row.bottom()) {
            QToolTip::showText(help->globalPos(), ToolTip(*place), this);
        } else {
            QToolTip::hideText();
            // The event is still reported as handled, but it is marked ignored, and any tool-tip
            // shown is hidden.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

bool FindingPlaceMargin::eventFilter(QObject* watched, QEvent* event) {
    // A new height needs a new geometry, and a new font changes the widths of the digits.
    if (watched == report_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        Fit();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace morv
