#!/usr/bin/env bash
# Runs a walk of this folder (focus_walk.py, or the one named by $2) against the program given
# as $1 in a private X server and D-Bus session. The program runs from a copy in a temporary
# folder, so that it starts with default settings and its Morv.ini lands there; its help page
# is beside it. Bounded: the focus walk takes about 30 s.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Without the tools (scripts/packages.sh lists them; ./test.sh installs them) CTest shows a skip.
for tool in xvfb-run xauth dbus-run-session openbox xdotool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "missing $tool: skipped" >&2; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "missing pyatspi: skipped" >&2; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/Morv"
mkdir "$work/help"
cp "$(dirname "$1")/help/index.html" "$work/help/"
# No browser: an xdg-open that finds no program for the page, as on a desktop without one.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
unset QT_QPA_PLATFORM XDG_STATE_HOME XDG_CONFIG_HOME
export XDG_RUNTIME_DIR="$work"
chmod 700 "$work"
# The walk types into the source pane, and the program, ended with SIGTERM, keeps those edits
# in a recovery file under the home folder: a private one, or the next walk would start with
# the question whether to restore them.
export HOME="$work/home"
mkdir "$HOME"
# Other X servers come and go on a shared machine, most of them from :99 up (xvfb-run's
# default): the search for a free display starts somewhere far from there.
timeout 120 xvfb-run --auto-servernum --server-num=$((200 + RANDOM % 600)) \
    -s '-screen 0 1280x800x24 -nolisten tcp' \
    dbus-run-session -- /usr/bin/python3 "$here/${2:-focus_walk.py}" "$work/Morv" 2>"$work/log" ||
    { status=$?; grep -v -E 'dbus-daemon|fd limit' "$work/log" | tail -n 20 >&2; exit "$status"; }
