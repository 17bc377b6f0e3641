// main() of the window benchmarks: the program's own application object, offscreen unless a
// platform is asked for, so that they run without a display.
#include <benchmark/benchmark.h>

#include "ui/widgets/error_reporting.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    morv::MorvApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
