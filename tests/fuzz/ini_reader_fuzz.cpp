// libFuzzer entry: any bytes as the contents of Morv.ini.
//
//   CXX=clang++ cmake -S . -B build-fuzz -DMORV_BUILD_UI=OFF -DMORV_BUILD_FUZZ=ON \
//       "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined"
//   cmake --build build-fuzz --target morv_ini_fuzz
//   build-fuzz/tests/fuzz/morv_ini_fuzz build-fuzz/corpus tests/data/ini_fuzz
// A crashing input belongs in tests/data/ini_fuzz/, which the unit tests replay.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/ini_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure =
        morv::fuzz::ExerciseIniText({reinterpret_cast<const char*>(data), size});
    if (!failure.empty()) {
        std::fprintf(stderr, "property failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
