// ReportWriter: how the checks write report lines and hand over their findings.
#pragma once

#include <string>
#include <string_view>

#include "checks/check_sink.h"

namespace morv {

class ReportWriter {
public:
    explicit ReportWriter(CheckSink& sink) : sink_(sink) {}

    CheckSink& Sink() { return sink_; }

    void Header(std::u16string_view text) { sink_.AppendReportLine(text); }

    void Finding(const morv::Finding& finding, std::u16string_view excerpt) {
        sink_.AppendFinding(finding, excerpt);
    }

private:
    CheckSink& sink_;
};

// Marks go into user-visible texts as they are, except the U+0000 that stands for the
// missing second mark of a one-unit custom pair: it shows as nothing.
inline void AppendMark(std::u16string& text, char16_t mark) {
    if (mark != u'\0')
        text.push_back(mark);
}

}  // namespace morv
