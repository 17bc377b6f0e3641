// Throughput of a whole check run with every box ticked, beside the cost of one plain
// counting pass over the same text: the ratio of the two is what the engine costs in
// "counting passes". Two texts: an ordinary transcript (sparse in findings) and one dense in
// them (some 139 000 report lines), and the speaker check alone with a separator that never
// occurs, which must cost no more than one with findings.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORV_BUILD_BENCH=ON
//   cmake --build build-bench --target morv_bench && build-bench/bench/morv_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/transcript.h"
#include "checks/check_run.h"

namespace {

constexpr std::size_t kUnits = 8 * 1024 * 1024;  // 16 MB of UTF-16

const std::u16string& Transcript() {
    static const std::u16string text = morv::bench::GenerateTranscript(kUnits);
    return text;
}

const std::u16string& DenseTranscript() {
    static const std::u16string text = morv::bench::DenseTranscript(kUnits);
    return text;
}

// Keeps the lines' size so that the excerpts are really read, but stores nothing.
class CountingSink : public morv::CheckSink {
public:
    std::size_t Lines = 0, Units = 0, Notices = 0;
    void ClearReport() override {}
    void AppendReportLine(std::u16string_view text) override {
        ++Lines;
        Units += text.size();
    }
    std::u16string StatusText() const override { return status_; }
    void SetStatusText(std::u16string_view text) override { status_ = text; }
    void Notify(std::u16string_view) override { ++Notices; }

private:
    std::u16string status_;
};

void BM_StdCountPass(benchmark::State& state) {
    const std::u16string& text = Transcript();
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), u'\u00AB'));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * sizeof(char16_t));
}

void MeasureRun(benchmark::State& state, morv::CheckInputs in,
                const std::u16string& text = Transcript()) {
    in.SourceText = text;
    in.ParagraphSkip = 2;
    CountingSink sink;
    for (auto _ : state) {
        sink = CountingSink();
        morv::RunChecks(in, sink);
        benchmark::DoNotOptimize(sink.Units);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * sizeof(char16_t));
    state.counters["report_lines"] = static_cast<double>(sink.Lines);
}

void BM_RunChecksEveryBox(benchmark::State& state) {
    morv::CheckInputs in;
    in.CheckSpeakers = in.CheckGuillemets = in.CheckCurlyQuotes = in.CheckParentheses =
        in.CheckCustomPair = true;
    MeasureRun(state, in);
}

void BM_RunChecksEveryBoxDense(benchmark::State& state) {
    morv::CheckInputs in;
    in.CheckSpeakers = in.CheckGuillemets = in.CheckCurlyQuotes = in.CheckParentheses =
        in.CheckCustomPair = true;
    MeasureRun(state, in, DenseTranscript());
}

void BM_RunChecksSpeakersOnly(benchmark::State& state) {
    morv::CheckInputs in;
    in.CheckSpeakers = true;
    MeasureRun(state, in);
}

// A separator the text never holds: every paragraph runs on into the next identifier.
void BM_RunChecksSpeakersAbsentSeparator(benchmark::State& state) {
    morv::CheckInputs in;
    in.CheckSpeakers = true;
    in.SpeakerSeparator = u"#";
    MeasureRun(state, in);
}

}  // namespace

BENCHMARK(BM_StdCountPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunChecksEveryBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunChecksEveryBoxDense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunChecksSpeakersOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunChecksSpeakersAbsentSeparator)->Unit(benchmark::kMillisecond);
