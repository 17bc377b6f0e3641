// A CheckSink that records every call as one line of a transcript, so that a test can
// compare the whole conversation between the engine and the window at once.
#pragma once

#include <string>
#include <vector>

#include "checks/check_sink.h"

namespace morv::testing {

class RecordingSink : public CheckSink {
public:
    std::vector<std::u16string> Calls;   // "clear", "line:<text>", "status:<text>", "notify:<text>"
    std::vector<std::u16string> Report;  // the report lines alone
    std::u16string Status;

    void ClearReport() override {
        Calls.push_back(u"clear");
        Report.clear();
    }
    void AppendReportLine(std::u16string_view text) override {
        Calls.push_back(u"line:" + std::u16string(text));
        Report.emplace_back(text);
    }
    std::u16string StatusText() const override { return Status; }
    void SetStatusText(std::u16string_view text) override {
        Calls.push_back(u"status:" + std::u16string(text));
        Status = text;
    }
    void Notify(std::u16string_view text) override {
        Calls.push_back(u"notify:" + std::u16string(text));
    }
};

// Also records each finding's position, as "@<position>" after the line it belongs to, and
// keeps the findings and the pairs' counts as the values they came as.
class PositionRecordingSink : public RecordingSink {
public:
    std::vector<Finding> Findings;
    std::vector<PairCount> Counts;

    void AppendFinding(const Finding& finding, std::u16string_view reportLine) override {
        AppendReportLine(reportLine);
        Findings.push_back(finding);
        Calls.push_back(u"@" + [&] {
            std::string s = std::to_string(finding.Position);
            return std::u16string(s.begin(), s.end());
        }());
    }
    void PairCounted(const PairCount& counts) override { Counts.push_back(counts); }
};

}  // namespace morv::testing
