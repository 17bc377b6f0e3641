// The window's CheckSink: report lines go into the report pane, the status text into the
// status line's label, notices into a modal box.
//
// Report lines are gathered and put into the pane in bulk: appending 100 000 lines one by one
// costs seconds, setting them at once a fraction of that. The pane is always brought up to date
// before a notice is shown, and Flush() must be called when the run ends, so that at every
// notice and afterwards the user sees exactly the lines written so far. Each line ends with a
// line break, so the pane's text ends with an empty last line; a line that itself holds CR LF
// shows as several lines.
#pragma once

#include <QString>
#include <functional>

#include "checks/check_sink.h"

class QLabel;
class QPlainTextEdit;

namespace morv {

class ReportPaneSink : public CheckSink {
public:
    using ShowNoticeFn = std::function<void(const QString&)>;

    ReportPaneSink(QPlainTextEdit* reportPane, QLabel* statusLabel, ShowNoticeFn showNotice);

    void ClearReport() override;
    void AppendReportLine(std::u16string_view text) override;
    std::u16string StatusText() const override;
    void SetStatusText(std::u16string_view text) override;
    void Notify(std::u16string_view text) override;

    // Puts the gathered lines into the pane.
    void Flush();

private:
    QPlainTextEdit* reportPane_;
    QLabel* statusLabel_;
    ShowNoticeFn showNotice_;
    QString pendingLines_;  // each line followed by "\n"
};

}  // namespace morv
