// CheckSink: everything a check run produces goes through this interface.
//
// The window implements it; tests implement it with a recorder. Texts are UTF-16 code
// units, passed exactly as the user will see them. The engine calls the operations in the
// order a user would observe them (status line, notices, report lines), so a sink may show
// each change as it comes or gather them, as long as it is up to date before a notice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morv {

class CheckSink {
public:
    virtual ~CheckSink() = default;
    virtual void ClearReport() = 0;
    virtual void AppendReportLine(std::u16string_view text) = 0;
    virtual std::u16string StatusText() const = 0;
    virtual void SetStatusText(std::u16string_view text) = 0;
    virtual void Notify(std::u16string_view text) = 0;  // returns when the notice is closed
};

// Optional second channel for sinks that want to know where a finding is. A sink that also
// derives from FindingPositionSink is told, right after each excerpt line is appended, the
// 1-based position in the source text of the mark that line reports (the opening or closing
// mark of a pair, the separator of a speaker finding). Header lines carry no position.
// Nothing about the report text changes whether or not a sink implements it.
class FindingPositionSink {
public:
    virtual ~FindingPositionSink() = default;
    virtual void MarkLastReportLine(std::size_t markPosition) = 0;
};

// Optional channel for sinks that want each pair's counts as numbers. A sink that also derives
// from PairCountSink is told them right after that pair's summary has gone into the status
// line, before any notice. A one-unit custom pair has U+0000 as its closing mark.
class PairCountSink {
public:
    virtual ~PairCountSink() = default;
    virtual void PairCounted(char16_t open, char16_t close, std::size_t openCount,
                             std::size_t closeCount) = 0;
};

}  // namespace morv
