// The suggestions of where a missing mark goes, measured: on the tuning prose and on the held-out
// evaluation prose (tests/data/prose), top-1 and top-3 per mark, how often a preferred first fix
// is right, false alarms on whole paragraphs, and the simple rules' top-1 beside them; and what
// the exact analysis costs beside the count-based check on a 10 MB transcript.
//
//   cmake --build build --target morv_partner_bench && build/bench/morv_partner_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/transcript.h"
#include "checks/check_run.h"
#include "checks/partner_places.h"
#include "partner_trials.h"

namespace {

// Reads every .txt file in the named subfolder of MORV_PROSE and returns their texts; entries with
// any other extension are skipped.
std::vector<std::u16string> ProseSet(const char* name) {
    std::vector<std::string> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(MORV_PROSE) + "/" + name)) {
        if (entry.path().extension() == ".txt")
            paths.push_back(entry.path().string());
    }
    // Sorting fixes the order of the texts, since directory_iterator yields entries in no set
    // order, so the scores are summed the same way on every run.
    std::sort(paths.begin(), paths.end());
    std::vector<std::u16string> texts;
    for (const std::string& path : paths)
        texts.push_back(morv::trials::ReadProse(path));
    return texts;
}

// An empty whole gives 0.0 instead of a division by zero, as for a mark that had no trials; 3 of 4
// gives 75.0.
double Percent(std::size_t part, std::size_t whole) {
    return whole == 0 ? 0.0 : 100.0 * double(part) / double(whole);
}

// Scores every text of one prose set, prints per-mark rates to stderr and keeps top-1, top-3 and
// the false-alarm share as counters; scores is reset at the top of each pass, so only the last
// pass is printed.
void BM_Prose(benchmark::State& state, const char* set) {
    const std::vector<std::u16string> texts = ProseSet(set);
    morv::trials::ProseScores scores;
    for (auto _ : state) {
        scores = {};
        for (const std::u16string& text : texts)
            scores += morv::trials::ScoreProse(text);
    }
    // Labels scores.Marks by index: entry 0 prints as », 1 as «, 2 as ), 3 as (.
    static const char* const kNames[] = {"»", "«", ")", "("};
    std::fprintf(stderr, "\n%s: mark trials top1 top3 preferred(right) | edge sentence word\n",
                 set);
    for (std::size_t m = 0; m < scores.Marks.size(); ++m) {
        const morv::trials::MarkScore& s = scores.Marks[m];
        // Columns: trials; top-1, top-3 and preferred as shares of trials; preferred-right as a
        // share of the preferred ones; then the three simple rules as shares of trials.
        std::fprintf(stderr, "  %s %5zu %5.1f %5.1f %5.1f (%5.1f) | %5.1f %5.1f %5.1f\n",
                     kNames[m], s.Trials, Percent(s.Top1, s.Trials), Percent(s.Top3, s.Trials),
                     Percent(s.Preferred, s.Trials), Percent(s.PreferredRight, s.Preferred),
                     Percent(s.Rules[0], s.Trials), Percent(s.Rules[1], s.Trials),
                     Percent(s.Rules[2], s.Trials));
        // Counter names join the mark and the rate, such as "»top1".
        const std::string name = std::string(kNames[m]);
        state.counters[name + "top1"] = Percent(s.Top1, s.Trials);
        state.counters[name + "top3"] = Percent(s.Top3, s.Trials);
    }
    std::fprintf(stderr, "  false alarms: %zu of %zu paragraphs (%.2f %%), of %zu with marks\n",
                 scores.FalseAlarmParagraphs, scores.Paragraphs,
                 Percent(scores.FalseAlarmParagraphs, scores.Paragraphs),
                 scores.ParagraphsWithMarks);
    state.counters["falseAlarm%"] = Percent(scores.FalseAlarmParagraphs, scores.Paragraphs);
}
// Iterations(1) scores each set once, so its table is printed once.
BENCHMARK_CAPTURE(BM_Prose, tuning, "tuning")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Prose, evaluation, "evaluation")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 5 × 1024 × 1024 UTF-16 units at 2 bytes each make 10 MB.
constexpr std::size_t kUnits = 5 * 1024 * 1024;  // 10 MB of UTF-16

// Generated on the first call and then shared by every benchmark below.
const std::u16string& Transcript() {
    static const std::u16string text = morv::bench::GenerateTranscript(kUnits);
    return text;
}

// Adds up the size of each report line, so producing the lines is still paid for, but keeps none
// of them.
class NullSink : public morv::CheckSink {
public:
    void ClearReport() override {}
    void AppendReportLine(std::u16string_view text) override { units_ += text.size(); }
    std::u16string StatusText() const override { return status_; }
    void SetStatusText(std::u16string_view text) override { status_ = text; }
    void Notify(std::u16string_view) override {}

private:
    std::size_t units_ = 0;
    std::u16string status_;
};

// The transcript with guillemets, curly quotes and parentheses ticked; speakers and the custom
// pair are left as CheckInputs sets them.
morv::CheckInputs Ticked() {
    morv::CheckInputs inputs;
    inputs.SourceText = Transcript();
    inputs.CheckGuillemets = inputs.CheckCurlyQuotes = inputs.CheckParentheses = true;
    return inputs;
}

// The count-based check alone, as a run with the three boxes ticked does it.
void BM_CountCheck(benchmark::State& state) {
    const morv::CheckInputs inputs = Ticked();
    for (auto _ : state) {
        NullSink sink;
        morv::RunChecks(inputs, sink);
    }
    // Bytes are counted as UTF-16: units times 2.
    state.SetBytesProcessed(state.iterations() * Transcript().size() * 2);
}
BENCHMARK(BM_CountCheck)->Unit(benchmark::kMillisecond);

// The same run and the exact analysis with its suggestions.
void BM_CountCheckAndExact(benchmark::State& state) {
    const morv::CheckInputs inputs = Ticked();
    // The pairs are built once, outside the timed loop.
    const std::vector<morv::MarkPair> pairs = morv::TickedPairs(true, true, true, false, u"");
    std::size_t findings = 0;
    for (auto _ : state) {
        NullSink sink;
        morv::RunChecks(inputs, sink);
        // The analysis runs after the count-based run over the same text, so each iteration costs
        // both; only the last iteration's count of findings is reported.
        findings = morv::AnalyzePairs(Transcript(), pairs).Findings.size();
    }
    state.counters["findings"] = double(findings);
    state.SetBytesProcessed(state.iterations() * Transcript().size() * 2);
}
BENCHMARK(BM_CountCheckAndExact)->Unit(benchmark::kMillisecond);

// The exact analysis alone, and its pairing alone.
void BM_Exact(benchmark::State& state) {
    const std::vector<morv::MarkPair> pairs = morv::TickedPairs(true, true, true, false, u"");
    for (auto _ : state)
        benchmark::DoNotOptimize(morv::AnalyzePairs(Transcript(), pairs).Findings.size());
}
BENCHMARK(BM_Exact)->Unit(benchmark::kMillisecond);

// Times PairMarks alone, to set beside BM_Exact's whole analysis.
void BM_PairingOnly(benchmark::State& state) {
    const std::vector<morv::MarkPair> pairs = morv::TickedPairs(true, true, true, false, u"");
    for (auto _ : state)
        benchmark::DoNotOptimize(morv::PairMarks(Transcript(), pairs).Unpaired.size());
}
BENCHMARK(BM_PairingOnly)->Unit(benchmark::kMillisecond);

}  // namespace
