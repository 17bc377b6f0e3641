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

// Also records the optional positions, as "@<position>" after the line they belong to.
class PositionRecordingSink : public RecordingSink, public FindingPositionSink {
public:
    void MarkLastReportLine(std::size_t markPosition) override {
        Calls.push_back(u"@" + [&] {
            std::string s = std::to_string(markPosition);
            return std::u16string(s.begin(), s.end());
        }());
    }
};

}  // namespace morv::testing
