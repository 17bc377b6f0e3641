// Reading a .txt transcript of about a million characters into the pane's text: the same
// text as UTF-8 and in each Cyrillic code page, where the page must first be told from the
// letters. Beside them, what the encoding detector uchardet cost on its 64 KB sample, which
// the letter statistics replaced.
//
//   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMORV_BUILD_BENCH=ON
//   cmake --build build --target morv_plain_text_bench
//   build/bench/morv_plain_text_bench --benchmark_repetitions=7
#include <benchmark/benchmark.h>
#include <uchardet/uchardet.h>

#include <QByteArray>
#include <memory>
#include <string>

#include "bench/transcript.h"
#include "documents/plain_text.h"
#include "encoding/utf8.h"
#include "russian_samples.h"

namespace {

constexpr std::size_t kUnits = 1 << 20;

const std::u16string& Text() {
    static const std::u16string text = morv::bench::GenerateTranscript(kUnits);
    return text;
}

QByteArray FileBytes(int page) {
    std::string bytes;
    if (page < 0)
        morv::AppendUtf8FromUtf16(Text(), bytes);
    else
        bytes = morv::test::InCodePage(static_cast<morv::CodePage>(page), Text());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Argument: -1 for UTF-8, else the code page.
void ReadPlainText(benchmark::State& state) {
    const QByteArray bytes = FileBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const morv::DecodedText decoded = morv::DecodePlainText(bytes);
        benchmark::DoNotOptimize(decoded.text.constData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
    state.counters["characters"] = static_cast<double>(Text().size());
}
BENCHMARK(ReadPlainText)
    ->ArgName("page")
    ->Arg(-1)
    ->Arg(static_cast<int>(morv::CodePage::kWindows1251))
    ->Arg(static_cast<int>(morv::CodePage::kKoi8R))
    ->Arg(static_cast<int>(morv::CodePage::kIbm866))
    ->Arg(static_cast<int>(morv::CodePage::kMacCyrillic))
    ->Unit(benchmark::kMillisecond);

void DetectorOnItsSample(benchmark::State& state) {
    const QByteArray bytes =
        FileBytes(static_cast<int>(morv::CodePage::kWindows1251)).left(1 << 16);
    for (auto _ : state) {
        const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
            uchardet_new(), uchardet_delete);
        uchardet_handle_data(detector.get(), bytes.constData(), bytes.size());
        uchardet_data_end(detector.get());
        benchmark::DoNotOptimize(uchardet_get_charset(detector.get()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(DetectorOnItsSample)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
