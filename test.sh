#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero on any failure.
# The Debian package is built and checked with lintian, the INI reader and the transcript
# readers are fuzzed for half a minute each, the threaded tests run under ThreadSanitizer, and a
# last build runs every test, the window's included, under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

morv_install_missing "${MORV_BUILD_PACKAGES[@]}" "${MORV_TEST_PACKAGES[@]}"

# The benchmarks are built too (not run), so that none of them falls behind the code.
morv_configure_and_build build -DCMAKE_BUILD_TYPE=Release -DMORV_BUILD_BENCH=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$(nproc)"

# The Debian package of the build: lintian, its dependencies, its files, a run as an ordinary
# user (about 25 s).
tests/deb_check.sh build

# Half a minute each of fuzzing the Morv.ini reader and writer and the transcript readers
# (clang's libFuzzer). A crashing input is left in build-fuzz/ as crash-*: keep it in
# tests/data/ini_fuzz/ or tests/data/documents_fuzz/, which the unit tests replay.
fuzz="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake -S . -B build-fuzz --log-level=WARNING -Wno-dev -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_BUILD_UI=OFF -DMORV_BUILD_FUZZ=ON \
    "-DCMAKE_CXX_FLAGS=$fuzz" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz --target morv_ini_fuzz morv_document_fuzz --parallel "$(nproc)" -- \
    --no-print-directory --quiet
morv_fuzz() {  # target, what it reads, seed folder
    mkdir -p "build-fuzz/corpus-$1"
    if ! "build-fuzz/tests/fuzz/$1" -max_total_time=30 -artifact_prefix=build-fuzz/ \
        "build-fuzz/corpus-$1" "$3" 2>"build-fuzz/$1.log"; then
        tail -n 40 "build-fuzz/$1.log"
        exit 1
    fi
    echo "Fuzzed $2 for 30 s: no crash."
}
morv_fuzz morv_ini_fuzz "the Morv.ini reader" tests/data/ini_fuzz
morv_fuzz morv_document_fuzz "the transcript readers" tests/data/documents_fuzz

# The tests labelled "threads" again under ThreadSanitizer: the window's, morv-check's (its
# files are checked on threads of their own, and its language server checks on a worker) and a
# signal during a read on a worker thread.
# Only their programs are built. The first report stops the test; tests/tsan.supp says what
# in Qt and the system libraries is not reported, and why.
tsan="-fsanitize=thread -fno-omit-frame-pointer"
morv_configure build-tsan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=$tsan" \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread"
morv_build build-tsan morv_ui_tests morv_check_tests morv_lsp_protocol_tests Morv
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-tsan --label-regex '^threads$' \
    --output-on-failure --parallel "$(nproc)"

# Last, so that CTest's summary closes the output: every test again under ASan and UBSan, the
# window's included (a fault stops the test at once).
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
morv_configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS=$sanitize" "-DCMAKE_EXE_LINKER_FLAGS=$sanitize"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"

