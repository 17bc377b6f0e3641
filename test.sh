#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits non-zero on any failure.
# A second build runs the tests of the code without widgets under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

morv_install_missing "${MORV_BUILD_PACKAGES[@]}" "${MORV_TEST_PACKAGES[@]}"

morv_configure_and_build build -DCMAKE_BUILD_TYPE=Release
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
morv_configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DMORV_BUILD_UI=OFF \
    "-DCMAKE_CXX_FLAGS=$sanitize" "-DCMAKE_EXE_LINKER_FLAGS=$sanitize"
ctest --test-dir build-asan --output-on-failure
