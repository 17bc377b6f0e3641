#!/usr/bin/env bash
# Installs what is missing, builds Morv (Release) into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

# GoogleTest too: the build folder is the one ./test.sh uses, and it configures the tests.
morv_install_missing "${MORV_BUILD_PACKAGES[@]}" libgtest-dev
morv_configure build -DCMAKE_BUILD_TYPE=Release
morv_build build Morv
exec build/Morv
