// ReportWriter: how the checks write report lines, with the optional position channel.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "checks/check_sink.h"

namespace morv {

class ReportWriter {
public:
    explicit ReportWriter(CheckSink& sink)
        : sink_(sink), positions_(dynamic_cast<FindingPositionSink*>(&sink)) {}

    CheckSink& Sink() { return sink_; }

    void Header(std::u16string_view text) { sink_.AppendReportLine(text); }

    // `markPosition` is 1-based in the source text.
    void Finding(std::u16string_view excerpt, std::size_t markPosition) {
        sink_.AppendReportLine(excerpt);
        if (positions_ != nullptr)
            positions_->MarkLastReportLine(markPosition);
    }

private:
    CheckSink& sink_;
    FindingPositionSink* positions_;
};

// Marks go into user-visible texts as they are, except the U+0000 that stands for the
// missing second mark of a one-unit custom pair: it shows as nothing.
inline void AppendMark(std::u16string& text, char16_t mark) {
    if (mark != u'\0')
        text.push_back(mark);
}

}  // namespace morv
