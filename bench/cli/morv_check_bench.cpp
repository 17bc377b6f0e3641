// How fast morv-check gets through many transcripts, next to cat reading the same files.
//
//   morv_check_bench [REPEATS]
//
// Writes 1,000 generated transcripts of about 1 MB each (UTF-8, CR LF) into a temporary folder,
// reads them once so that both programs find them in the page cache, then REPEATS times (5 by
// default) runs, one after the other: cat FILES > /dev/null; morv-check --format gnu --jobs 1
// FILES > /dev/null; the same with --jobs = every core. Each morv-check time is divided by the
// cat time of the same round, so that both see the same load on a shared machine; so is its CPU
// time (user and system, of all its threads), which a busy machine disturbs less. Prints the
// lowest, median and highest of every figure, and removes the folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/transcript.h"

extern char** environ;

namespace {

constexpr int kFiles = 1000;
constexpr std::size_t kUnitsPerFile = 580'000;  // about 1 MB of UTF-8 Russian text

std::string Utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The folder and everything in it go when the benchmark ends, however it ends.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morv-check-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

struct Times {
    double wall;  // seconds
    double cpu;   // seconds of user and system time
};

// The time a program took, its standard output sent to /dev/null.
Times TimeRun(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + command[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    // morv-check ends with 1 when it found something, as it will here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        throw std::runtime_error(command[0] + " failed");
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return {std::chrono::duration<double>(end - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

struct Range {
    double low, median, high;
};

Range RangeOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

}  // namespace

int main(int argc, char* argv[]) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    TemporaryFolder folder;

    std::vector<std::string> files;
    std::uintmax_t bytes = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string text = Utf8(morv::bench::GenerateTranscript(kUnitsPerFile, 1000 + i));
        const std::filesystem::path file =
            folder.path / ("transcript" + std::to_string(i) + ".txt");
        std::ofstream(file, std::ios::binary).write(text.data(), std::streamsize(text.size()));
        files.push_back(file.string());
        bytes += text.size();
    }
    std::printf("corpus: %d files, %.0f MB in %s\n", kFiles, bytes / 1e6, folder.path.c_str());
    std::fflush(stdout);

    auto command = [&](std::vector<std::string> head) {
        head.insert(head.end(), files.begin(), files.end());
        return head;
    };
    const std::vector<std::string> cat = command({"cat"});
    const std::vector<std::string> checkOptions = {
        MORV_CHECK_PROGRAM,
        "--format=gnu",
        "--checks=speakers,guillemets,quotes,parentheses,custom",
        "--pair=[]",
        "--excerpt=10",
        "--skip=0",
        "--separator=–"};
    auto check = [&](unsigned jobs) {
        std::vector<std::string> head = checkOptions;
        head.push_back("--jobs=" + std::to_string(jobs));
        return command(head);
    };
    const std::vector<std::string> checkOne = check(1);
    const std::vector<std::string> checkAll = check(cores);

    TimeRun(cat);  // into the page cache
    std::vector<double> catTimes, oneTimes, allTimes, oneRatios, allRatios;
    std::vector<double> oneCpu, allCpu, oneCpuRatios, allCpuRatios;
    for (int r = 0; r < repeats; ++r) {
        const Times catRun = TimeRun(cat);
        const Times oneRun = TimeRun(checkOne);
        const Times allRun = TimeRun(checkAll);
        catTimes.push_back(catRun.wall);
        oneTimes.push_back(oneRun.wall);
        allTimes.push_back(allRun.wall);
        oneCpu.push_back(oneRun.cpu);
        allCpu.push_back(allRun.cpu);
        oneRatios.push_back(oneRun.wall / catRun.wall);
        allRatios.push_back(allRun.wall / catRun.wall);
        oneCpuRatios.push_back(oneRun.cpu / catRun.wall);
        allCpuRatios.push_back(allRun.cpu / catRun.wall);
        std::printf(
            "round %d: cat %.3f s, --jobs 1 %.3f s (CPU %.3f s), --jobs %u %.3f s (CPU %.3f s)\n",
            r + 1, catRun.wall, oneRun.wall, oneRun.cpu, cores, allRun.wall, allRun.cpu);
        std::fflush(stdout);
    }

    auto row = [&](const char* what, const std::vector<double>& times,
                   const std::vector<double>* ratios) {
        const Range t = RangeOf(times);
        std::printf("%-28s %7.3f %7.3f %7.3f s  %6.0f MB/s", what, t.low, t.median, t.high,
                    bytes / 1e6 / t.median);
        if (ratios) {
            const Range x = RangeOf(*ratios);
            std::printf("   x cat: %.2f %.2f %.2f", x.low, x.median, x.high);
        }
        std::printf("\n");
    };
    std::printf("\n%-28s %7s %7s %7s\n", "", "lowest", "median", "highest");
    row("cat", catTimes, nullptr);
    row("morv-check --jobs 1", oneTimes, &oneRatios);
    const std::string all = "morv-check --jobs " + std::to_string(cores);
    row(all.c_str(), allTimes, &allRatios);
    row("  CPU of --jobs 1", oneCpu, &oneCpuRatios);
    row(("  CPU of " + all.substr(11)).c_str(), allCpu, &allCpuRatios);
    return 0;
}
