// LoadSettings at start on bad Morv.ini files: how long the window waits before it shows.
// A normal file is the baseline; the others are what a broken disk, a wrong copy or a
// mischievous user may leave beside the program. Each file is written once, in a temporary
// directory, before the first run.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORV_BUILD_BENCH=ON -DMORV_BUILD_UI=OFF
//   cmake --build build-bench --target morv_bench
//   build-bench/bench/morv_bench --benchmark_filter=LoadSettings
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "settings/morv_settings.h"

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

const std::string kEntries =
    "[Form]\nHeight=600\nWidth=800\nTop=10\nLeft=10\n[Symb]\nValue=20\n[kegl]\nValue=10\n"
    "[Choise]\nKavEl=1\nKavEn=0\nkrug=1\nChBany=0\nChBProvResp=1\n[Any]\nKey=<>\n"
    "[KolAfter]\nValue=2\n[Razd]\nKey=:\n";

std::string RandomBytes(std::size_t size) {
    std::mt19937_64 random(2024);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t word = random();
        for (int k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<char>(word >> (8 * k));
    }
    return bytes;
}

// 100 MB of well-formed sections and keys, the program's own entries last.
std::string HugeIni() {
    std::string text;
    text.reserve(100 * kMegabyte + kEntries.size());
    for (int section = 0; text.size() < 100 * kMegabyte; ++section) {
        text += "[Section" + std::to_string(section) + "]\n";
        for (int key = 0; key < 100; ++key) {
            text += "Key" + std::to_string(key) + "=some value of no interest\n";
        }
    }
    return text + kEntries;
}

class BadFiles {
public:
    BadFiles() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morv-load-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir_ = pattern;
        Write("normal.ini", kEntries);
        Write("garbage.ini", RandomBytes(100 * kMegabyte));
        Write("huge.ini", HugeIni());
        Write("long_line.ini", "[Form]\nHeight=" + std::string(10 * kMegabyte, '7') + "\n" +
                                   std::string(10 * kMegabyte, 'x') + "\n" + kEntries);
        Write("line_breaks.ini", std::string(100 * kMegabyte, '\n') + kEntries);
        Write("headers.ini", [] {
            std::string text;
            while (text.size() < 100 * kMegabyte)
                text += "[Form]\n[Symb]\n[Choise]\n";
            return text + kEntries;
        }());
    }
    ~BadFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path operator/(const char* name) const { return dir_ / name; }

private:
    void Write(const char* name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), bytes.size());
    }

    std::filesystem::path dir_;
};

const BadFiles& Files() {
    static const BadFiles files;
    return files;
}

void BM_LoadSettings(benchmark::State& state, const char* file) {
    const std::filesystem::path path = Files() / file;
    const auto size = std::filesystem::file_size(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(morv::LoadSettings(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK_CAPTURE(BM_LoadSettings, Normal, "normal.ini")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadSettings, Garbage100MB, "garbage.ini")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSettings, Huge100MB, "huge.ini")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSettings, LongLines10MB, "long_line.ini")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSettings, LineBreaks100MB, "line_breaks.ini")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSettings, Headers100MB, "headers.ini")->Unit(benchmark::kMillisecond);

}  // namespace
