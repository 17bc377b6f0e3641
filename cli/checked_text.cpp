#include "cli/checked_text.h"

#include <optional>

#include "checks/check_sink.h"

namespace morv::cli {
namespace {

// Keeps everything a run writes. The speaker check runs before any pair, so a finding that
// comes before the first pair's counts is a repeated speaker; after them it belongs to the
// pair counted last, and its mark tells the direction (a pair of two equal marks is searched
// only for surplus openings).
class RecordingSink : public CheckSink, public FindingPositionSink, public PairCountSink {
public:
    RecordingSink(std::u16string_view text, CheckedText& record) : text_(text), record_(record) {}

    void ClearReport() override {
        record_.ReportLines.clear();
        held_.reset();
    }
    // Past the limit a line is held until it is known to be a finding's (then it goes) or a
    // header (then it stays, since headers are few).
    void AppendReportLine(std::u16string_view text) override {
        if (record_.Findings.size() < kMaxFindings) {
            record_.ReportLines.emplace_back(text);
            return;
        }
        KeepHeldLine();
        held_.emplace(text);
    }
    void KeepHeldLine() {
        if (held_) {
            record_.ReportLines.push_back(std::move(*held_));
            held_.reset();
        }
    }
    std::u16string StatusText() const override { return record_.Status; }
    void SetStatusText(std::u16string_view text) override { record_.Status = text; }
    void Notify(std::u16string_view text) override { record_.Notices.emplace_back(text); }

    void PairCounted(char16_t open, char16_t close, std::size_t openCount,
                     std::size_t closeCount) override {
        record_.Counts.push_back({open, close, openCount, closeCount});
    }

    void MarkLastReportLine(std::size_t markPosition) override {
        if (held_) {
            held_.reset();
            ++record_.OmittedFindings;
            return;
        }
        Finding finding{};
        finding.Offset = markPosition - 1;
        finding.Mark = finding.Offset < text_.size() ? text_[finding.Offset] : u'\0';
        finding.ReportLine = record_.ReportLines.size() - 1;
        if (record_.Counts.empty()) {
            finding.Kind = FindingKind::RepeatedSpeaker;
            finding.Speaker = SpeakerBefore(finding.Offset);
        } else {
            finding.Kind = finding.Mark == record_.Counts.back().Open ? FindingKind::SurplusOpening
                                                                      : FindingKind::SurplusClosing;
        }
        record_.Findings.push_back(std::move(finding));
    }

private:
    // The speaker's name as a reader sees it: the line up to the separator, without the blanks
    // around it.
    std::u16string SpeakerBefore(std::size_t separator) const {
        std::size_t start = separator;
        while (start > 0 && !IsLineBreakUnit(text_[start - 1]))
            --start;
        std::u16string_view label = text_.substr(start, separator - start);
        auto blank = [](char16_t c) {
            return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F';
        };
        while (!label.empty() && blank(label.front()))
            label.remove_prefix(1);
        while (!label.empty() && blank(label.back()))
            label.remove_suffix(1);
        return std::u16string(label);
    }

    std::u16string_view text_;
    CheckedText& record_;
    std::optional<std::u16string> held_;
};

}  // namespace

CheckedText CheckText(std::u16string_view paneText, const CheckInputs& options) {
    CheckInputs inputs = options;
    inputs.SourceText = paneText;
    CheckedText record;
    RecordingSink sink(paneText, record);
    RunChecks(inputs, sink);
    sink.KeepHeldLine();

    std::vector<std::size_t> positions;
    positions.reserve(record.Findings.size());
    for (const Finding& finding : record.Findings)
        positions.push_back(finding.Offset + 1);
    const std::vector<LineColumn> places = LinesAndColumns(paneText, positions);
    for (std::size_t i = 0; i < places.size(); ++i)
        record.Findings[i].Place = places[i];
    return record;
}

}  // namespace morv::cli
