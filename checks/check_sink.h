// CheckSink: everything a check run produces goes through this interface.
//
// The window implements it; tests implement it with a recorder. Texts are UTF-16 code
// units, passed exactly as the user will see them. The engine calls the operations in the
// order a user would observe them (status line, notices, report lines), so a sink may show
// each change as it comes or gather them, as long as it is up to date before a notice.
//
// Findings come as values (finding.h) with their report lines: a header line goes through
// AppendReportLine, each excerpt line through AppendFinding, and a pair's counts are handed
// over right after its summary has gone into the status line, before any notice. A sink that
// wants only the text need not override AppendFinding or PairCounted: the report is the same.
#pragma once

#include <string>
#include <string_view>

#include "checks/finding.h"

namespace morv {

class CheckSink {
public:
    virtual ~CheckSink() = default;
    virtual void ClearReport() = 0;
    virtual void AppendReportLine(std::u16string_view text) = 0;
    virtual std::u16string StatusText() const = 0;
    virtual void SetStatusText(std::u16string_view text) = 0;
    virtual void Notify(std::u16string_view text) = 0;  // returns when the notice is closed

    // `reportLine` is the finding's excerpt, the line the report shows for it.
    virtual void AppendFinding(const Finding& /*finding*/, std::u16string_view reportLine) {
        AppendReportLine(reportLine);
    }
    virtual void PairCounted(const PairCount& /*counts*/) {}
};

}  // namespace morv
