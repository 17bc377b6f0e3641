/*
 * Runs the window's checks over one pane text through a sink that records instead of drawing, then
 * places the kept findings. RunChecks drives the sink as it goes; each finding is stored with its
 * 0-based offset and the index of its report line. Only after the run does CheckText turn all
 * offsets into places in one PlacesOf call. InTextOrder gives a sorted view without moving the
 * findings.
 */
#include "cli/checked_text.h"

#include <algorithm>

#include "checks/check_sink.h"
#include "cli/text_places.h"

namespace morv::cli {
namespace {

// Keeps everything a run writes, each finding as the value the checks handed over.
class RecordingSink : public CheckSink {
public:
    // Holds a view of the text and a reference to the record, so both must outlive the sink;
    // CheckText keeps all three local to one call.
    RecordingSink(std::u16string_view text, CheckedText& record) : text_(text), record_(record) {}

    void ClearReport() override { record_.ReportLines.clear(); }
    // Headers are few and always kept; findings past the limit are only counted.
    void AppendReportLine(std::u16string_view text) override {
        record_.ReportLines.emplace_back(text);
    }
    std::u16string StatusText() const override { return record_.Status; }
    void SetStatusText(std::u16string_view text) override { record_.Status = text; }
    void Notify(std::u16string_view text) override { record_.Notices.emplace_back(text); }

    void PairCounted(const PairCount& counts) override { record_.Counts.push_back(counts); }

    // At the limit the finding's report line is dropped with it, so ReportLines only ever holds
    // lines of kept findings.
    void AppendFinding(const morv::Finding& found, std::u16string_view reportLine) override {
        if (record_.Findings.size() >= kMaxFindings) {
            ++record_.OmittedFindings;
            return;
        }
        AppendReportLine(reportLine);
        Finding finding{};
        finding.Kind = found.Kind;
        finding.Mark = found.Mark;
        // Position arrives 1-based: Position 1 becomes Offset 0.
        finding.Offset = found.Position - 1;
        // Read after AppendReportLine, so it indexes the line just added.
        finding.ReportLine = record_.ReportLines.size() - 1;
        if (finding.Kind == FindingKind::RepeatedSpeaker)
            finding.Speaker = SpeakerBefore(finding.Offset);
        record_.Findings.push_back(std::move(finding));
    }

private:
    // The speaker's name as a reader sees it: the line up to the separator, without the blanks
    // around it.
    std::u16string SpeakerBefore(std::size_t separator) const {
        // Walks back to the first unit after a line break, or to the text's start; a separator at
        // offset 0 gives an empty name.
        std::size_t start = separator;
        while (start > 0 && !IsLineBreakUnit(text_[start - 1]))
            --start;
        std::u16string_view label = text_.substr(start, separator - start);
        auto blank = [](char16_t c) {
            // Plain space, tab, and the no-break and narrow no-break spaces are trimmed, so "
            // Ann\t" before the separator gives "Ann".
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
};

}  // namespace

CheckedText CheckText(std::u16string_view paneText, const CheckInputs& options) {
    // A copy, so SourceText can point at the pane text without touching the caller's options.
    CheckInputs inputs = options;
    inputs.SourceText = paneText;
    CheckedText record;
    RecordingSink sink(paneText, record);
    RunChecks(inputs, sink);

    std::vector<std::size_t> offsets;
    offsets.reserve(record.Findings.size());
    for (const Finding& finding : record.Findings)
        offsets.push_back(finding.Offset);
    const std::vector<TextPlace> places = PlacesOf(paneText, offsets);
    // Pairs places[i] with Findings[i] by index, relying on PlacesOf answering in the order of the
    // offsets given.
    for (std::size_t i = 0; i < places.size(); ++i) {
        record.Findings[i].Place = {places[i].Line, places[i].Column};
        record.Findings[i].DisplayColumn = places[i].DisplayColumn;
    }
    return record;
}

std::vector<const Finding*> InTextOrder(const CheckedText& checked) {
    std::vector<const Finding*> ordered;
    ordered.reserve(checked.Findings.size());
    // Pointers into checked.Findings: valid only while that vector lives unchanged.
    for (const Finding& finding : checked.Findings)
        ordered.push_back(&finding);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Finding* a, const Finding* b) { return a->Offset < b->Offset; });
    return ordered;
}

}  // namespace morv::cli
