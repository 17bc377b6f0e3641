#!/usr/bin/env bash
# Runs the given GoogleTest tests of files as an ordinary user, where permission
# bits apply: as root (which CI is) it runs them as "nobody", from a copy of the test program
# in a fresh folder that user can read, with a home folder and a temporary folder of its own.
# A test that skips counts as a failure here: every one of them must really run.
set -euo pipefail
tests=$1 filter=$2

run() { "$@" --gtest_filter="$filter" --gtest_brief=1 | tee "$log"; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
log=$scratch/log
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$scratch"
    cp "$tests" "$scratch/tests"
    mkdir -p "$scratch/home" "$scratch/tmp"
    chown nobody "$scratch/home" "$scratch/tmp"
    touch "$log" && chown nobody "$log"
    run setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all \
        env -i PATH=/usr/bin:/bin HOME="$scratch/home" TMPDIR="$scratch/tmp" "$scratch/tests"
else
    run "$tests"
fi
if grep -q "SKIPPED" "$log"; then
    echo "some tests were skipped"
    exit 1
fi
