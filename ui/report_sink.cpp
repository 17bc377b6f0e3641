/*
 * Puts check output into the window: report lines are gathered in one string, each with a line
 * break, and reach the pane only through Flush, which sets the whole text of an empty pane or
 * appends at its end. Notify flushes before its notice is shown, so the pane is up to date while
 * the notice is open. Status text is passed between the label and the UTF-16 strings of the sink
 * interface.
 */
#include "ui/report_sink.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace morv {
namespace {

QString ToQString(std::u16string_view text) {
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

}  // namespace

ReportPaneSink::ReportPaneSink(QPlainTextEdit* reportPane, QLabel* statusLabel,
                               ShowNoticeFn showNotice)
    : reportPane_(reportPane), statusLabel_(statusLabel), showNotice_(std::move(showNotice)) {}

void ReportPaneSink::ClearReport() {
    pendingLines_.clear();
    reportPane_->clear();
}

void ReportPaneSink::AppendReportLine(std::u16string_view text) {
    pendingLines_.append(QStringView(text.data(), qsizetype(text.size())));
    pendingLines_.append(u'\n');
}

std::u16string ReportPaneSink::StatusText() const {
    const QString text = statusLabel_->text();
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

void ReportPaneSink::SetStatusText(std::u16string_view text) {
    statusLabel_->setText(ToQString(text));
}

void ReportPaneSink::Notify(std::u16string_view text) {
    Flush();
    showNotice_(ToQString(text));
}

void ReportPaneSink::Flush() {
    if (pendingLines_.isEmpty()) {
        return;
    }
    QTextDocument* doc = reportPane_->document();
    if (doc->isEmpty()) {
        reportPane_->setPlainText(pendingLines_);  // by far the cheapest way in
    } else {
        QTextCursor cursor(doc);
        // The append is one edit block, so the document takes the whole batch as one edit.
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        // After an earlier flush the last block is the empty one left by the final "\n", so no
        // extra break is added.
        if (!cursor.block().text().isEmpty()) {
            cursor.insertText(QStringLiteral("\n"));  // the user left a last line unended
        }
        cursor.insertText(pendingLines_);
        cursor.endEditBlock();
    }
    pendingLines_.clear();
}

}  // namespace morv
