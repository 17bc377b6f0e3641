#!/usr/bin/env bash
# Installs what is missing, builds Morv (Release) into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

morv_install_missing "${MORV_BUILD_PACKAGES[@]}" libgtest-dev
morv_configure_and_build build -DCMAKE_BUILD_TYPE=Release
if [ -x build/Morv ]; then
    exec build/Morv
fi
echo "Built the checks; the window comes next."
