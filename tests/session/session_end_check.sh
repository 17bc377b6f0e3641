#!/usr/bin/env bash
# The program's ends on a real X display (Xvfb) under a real session manager protocol
# (xsmp_session): a log-off, SIGTERM, and the X server going away. Each must write Morv.ini
# exactly once. The program runs from a copy in a scratch folder, so that its Morv.ini is
# that folder's own.
set -euo pipefail
program=$1 session_manager=$2

scratch=$(mktemp -d)
xserver=
cleanup() {
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
cp "$program" "$scratch/Morv"
# The X platform, whatever the other tests run with: session management is part of it.
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$scratch/runtime HOME=$scratch
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_display() {
    exec 3>"$scratch/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null &
    xserver=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(cat "$scratch/display")"
}

start_display
for mode in logoff sigterm; do
    echo "== $mode"
    "$session_manager" "$mode" "$scratch/Morv.ini" "$scratch/Morv"
done
echo "== lose-display"
"$session_manager" "lose-display:$xserver" "$scratch/Morv.ini" "$scratch/Morv"
wait "$xserver" 2>/dev/null || true
xserver=
