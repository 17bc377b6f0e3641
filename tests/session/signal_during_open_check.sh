#!/usr/bin/env bash
# SIGTERM while the program reads a large transcript named on its command line: it ends with
# status 0 and its settings written, leaving the file as it was and nothing beside it. The
# signal is sent once the file is seen open in /proc (or, on a machine fast enough to read it
# before that, whenever it comes); how soon the program ends is measured, not tested here.
set -euo pipefail
program=$1

scratch=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
cp "$program" "$scratch/Morv"
export QT_QPA_PLATFORM=offscreen HOME=$scratch/home XDG_STATE_HOME=$scratch/state
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_STATE_HOME" "$scratch/files"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# 64 MB of transcript lines: a read of many pieces.
head -c $((64 << 20)) < <(yes 'Иванов: «Да», — сказал он (тихо), и мы пошли дальше.') \
    >"$scratch/files/big.txt"
before=$(md5sum <"$scratch/files/big.txt")

"$scratch/Morv" "$scratch/files/big.txt" 2>"$scratch/stderr" &
pid=$!
for _ in $(seq 2000); do
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'big\.txt'; then
        break
    fi
    sleep 0.005
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=

fail() {
    echo "FAIL: $*"
    cat "$scratch/stderr"
    exit 1
}
[ "$status" -eq 0 ] || fail "ended with status $status"
[ -s "$scratch/Morv.ini" ] || fail "Morv.ini was not written"
[ "$(md5sum <"$scratch/files/big.txt")" = "$before" ] || fail "the file changed"
[ "$(ls -A "$scratch/files")" = "big.txt" ] || fail "left beside the file: $(ls -A "$scratch/files")"
if find "$XDG_STATE_HOME" -name 'recovery-*' | grep -q .; then
    fail "a recovery file without edits"
fi
echo "ended after SIGTERM during the open"
