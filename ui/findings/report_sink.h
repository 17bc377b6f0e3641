// The window's CheckSink: report lines go into the report pane, the status text into the
// status line's label, notices into a modal box.
//
// Report lines are gathered and put into the pane in bulk: appending 100 000 lines one by one
// costs seconds, setting them at once a fraction of that. The pane is always brought up to date
// before a notice is shown, and Flush() must be called when the run ends, so that at every
// notice and afterwards the user sees exactly the lines written so far. Each line ends with a
// line break, so the pane's text ends with an empty last line; a line that itself holds CR LF
// shows as several lines.
//
// Each finding goes into the window's FindingTable as it comes, and at each flush the lines'
// text blocks are tied to their findings (see finding_line.h).
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checks/check_sink.h"

class QLabel;
class QPlainTextEdit;

namespace morv {

class FindingTable;

class ReportPaneSink : public CheckSink {
public:
    using ShowNoticeFn = std::function<void(const QString&)>;

    // Without `findings` the finding lines are plain lines.
    ReportPaneSink(QPlainTextEdit* reportPane, QLabel* statusLabel, ShowNoticeFn showNotice,
                   FindingTable* findings = nullptr);

    void ClearReport() override;
    void AppendReportLine(std::u16string_view text) override;
    std::u16string StatusText() const override;
    void SetStatusText(std::u16string_view text) override;
    void Notify(std::u16string_view text) override;
    void AppendFinding(const Finding& finding, std::u16string_view reportLine) override;
    void PairCounted(const PairCount& counts) override { counts_.push_back(counts); }
    // Every pair's counts the run has handed over so far, in check order.
    const std::vector<PairCount>& Counts() const { return counts_; }

    // Puts the gathered lines into the pane.
    void Flush();
    // Lines gathered and not yet in the pane.
    int PendingLineCount() const { return pendingLineCount_; }

    // Findings put into the pane per run, at most: a hostile text (a hundred million « in a
    // row) would otherwise need gigabytes for its report. Those past it are counted here, their
    // lines left out; header lines and the status line are kept as always.
    static constexpr std::size_t kMaxFindings = 100000;
    std::size_t OmittedFindings() const { return omittedFindings_; }

private:
    void AttachFindings(int firstBlock);

    QPlainTextEdit* reportPane_;
    QLabel* statusLabel_;
    ShowNoticeFn showNotice_;
    FindingTable* findings_;
    QString pendingLines_;  // each line followed by "\n"
    int pendingLineCount_ = 0;

    // Blocks the pending lines will make, and where the last line's blocks start and end.
    int pendingBlocks_ = 0;
    int lastLineFirstBlock_ = 0;
    struct PendingFinding {
        int firstBlock;
        int blockCount;
        std::size_t index;  // in findings_
    };
    std::vector<PendingFinding> pendingFindings_;
    std::size_t findingCount_ = 0;
    std::size_t omittedFindings_ = 0;
    std::vector<PairCount> counts_;
};

}  // namespace morv
