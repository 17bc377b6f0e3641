#include "ui/findings/report_sink.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>

#include "ui/findings/finding_line.h"
#include "ui/findings/finding_table.h"
#include "ui/widgets/text_units.h"

namespace morv {
namespace {

// How many block breaks a text makes when put into a text document: CR LF counts once, and a
// lone CR, a lone LF, U+2029 and the document's own frame markers once each.
int BlockBreaksIn(std::u16string_view text) {
    int breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            case u'\r':
                if (i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                [[fallthrough]];
            case u'\n':
            case u'\u2029':
            case u'\uFDD0':
            case u'\uFDD1':
                ++breaks;
                break;
            default:
                break;
        }
    }
    return breaks;
}

}  // namespace

ReportPaneSink::ReportPaneSink(QPlainTextEdit* reportPane, QLabel* statusLabel,
                               ShowNoticeFn showNotice, FindingTable* findings)
    : reportPane_(reportPane),
      statusLabel_(statusLabel),
      showNotice_(std::move(showNotice)),
      findings_(findings) {}

void ReportPaneSink::ClearReport() {
    pendingLines_.clear();
    pendingLineCount_ = 0;
    pendingBlocks_ = 0;
    pendingFindings_.clear();
    reportPane_->clear();
}

void ReportPaneSink::AppendReportLine(std::u16string_view text) {
    pendingLines_.append(QStringView(text.data(), qsizetype(text.size())));
    pendingLines_.append(u'\n');
    ++pendingLineCount_;
    lastLineFirstBlock_ = pendingBlocks_;
    // A line that ends with CR has its break already: the "\n" after it only completes it.
    const bool endsWithCR = !text.empty() && text.back() == u'\r';
    pendingBlocks_ += BlockBreaksIn(text) + (endsWithCR ? 0 : 1);
}

void ReportPaneSink::AppendFinding(const Finding& finding, std::u16string_view reportLine) {
    if (findingCount_ >= kMaxFindings) {
        ++omittedFindings_;
        return;
    }
    ++findingCount_;
    AppendReportLine(reportLine);
    if (findings_ != nullptr) {
        pendingFindings_.push_back(
            {lastLineFirstBlock_, pendingBlocks_ - lastLineFirstBlock_, findings_->Add(finding)});
    }
}

std::u16string ReportPaneSink::StatusText() const {
    return statusLabel_->text().toStdU16String();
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
    int firstBlock = 0;
    if (doc->isEmpty()) {
        reportPane_->setPlainText(pendingLines_);  // by far the cheapest way in
    } else {
        // A long run puts its lines in batch after batch; nobody undoes a report line by line,
        // and the undo steps of a million lines would cost more than the lines themselves.
        // Like setPlainText, this leaves no undo history.
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        const auto undoAgain = qScopeGuard([doc, undo] { doc->setUndoRedoEnabled(undo); });
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        if (!cursor.block().text().isEmpty()) {
            cursor.insertText(QStringLiteral("\n"));  // the user left a last line unended
        }
        firstBlock = cursor.blockNumber();
        cursor.insertText(pendingLines_);
        cursor.endEditBlock();
    }
    AttachFindings(firstBlock);
    pendingLines_.clear();
    pendingLineCount_ = 0;
    pendingBlocks_ = 0;
    pendingFindings_.clear();
}

void ReportPaneSink::AttachFindings(int firstBlock) {
    QTextDocument* doc = reportPane_->document();
    // The pending text ends with a line break, so one empty block follows it. Should the
    // document have split the text otherwise, no line gets a position rather than a wrong one.
    if (pendingFindings_.empty() || doc->blockCount() != firstBlock + pendingBlocks_ + 1) {
        return;
    }
    // Findings come in block order: walk the blocks once rather than look each one up.
    QTextBlock block = doc->findBlockByNumber(firstBlock);
    int blockNumber = 0;
    for (const PendingFinding& finding : pendingFindings_) {
        for (; blockNumber < finding.firstBlock; ++blockNumber)
            block = block.next();
        for (int i = 0; i < finding.blockCount; ++i, ++blockNumber, block = block.next()) {
            block.setUserData(new FindingLine(finding.index));
        }
    }
}

}  // namespace morv
