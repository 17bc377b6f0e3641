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
// It also takes the optional position of each finding and, at each flush, attaches it to the
// text blocks of that finding's line (see finding_line.h).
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

class ReportPaneSink : public CheckSink, public FindingPositionSink {
public:
    using ShowNoticeFn = std::function<void(const QString&)>;

    ReportPaneSink(QPlainTextEdit* reportPane, QLabel* statusLabel, ShowNoticeFn showNotice);

    void ClearReport() override;
    void AppendReportLine(std::u16string_view text) override;
    std::u16string StatusText() const override;
    void SetStatusText(std::u16string_view text) override;
    void Notify(std::u16string_view text) override;
    void MarkLastReportLine(std::size_t markPosition) override;

    // Puts the gathered lines into the pane.
    void Flush();
    // Lines gathered and not yet in the pane.
    int PendingLineCount() const { return pendingLineCount_; }

    // The positions of every mark reported so far, in report order.
    const std::vector<std::size_t>& MarkPositions() const { return markPositions_; }

    // Findings put into the pane per run, at most: a hostile text (a hundred million « in a
    // row) would otherwise need gigabytes for its report. Those past it are counted here, their
    // lines left out; header lines and the status line are kept as always.
    static constexpr std::size_t kMaxFindings = 100000;
    std::size_t OmittedFindings() const { return omittedFindings_; }

private:
    void AttachFindings(int firstBlock);
    void AppendKeptLine(std::u16string_view text);
    void KeepHeldLine();

    QPlainTextEdit* reportPane_;
    QLabel* statusLabel_;
    ShowNoticeFn showNotice_;
    QString pendingLines_;  // each line followed by "\n"
    int pendingLineCount_ = 0;

    // Blocks the pending lines will make, and where the last line's blocks start and end.
    int pendingBlocks_ = 0;
    int lastLineFirstBlock_ = 0;
    struct PendingFinding {
        int firstBlock;
        int blockCount;
        std::size_t markPosition;
    };
    std::vector<PendingFinding> pendingFindings_;
    std::vector<std::size_t> markPositions_;
    // Past the limit, a line waits here until it is known to be a finding's or a header.
    std::optional<std::u16string> held_;
    std::size_t omittedFindings_ = 0;
};

}  // namespace morv
