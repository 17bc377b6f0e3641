#!/usr/bin/env bash
# Builds the Debian package from a build folder (`cpack -G DEB`, the fhs layout under /usr)
# and checks it: lintian finds no error (its warnings are listed), the dependencies come from
# dpkg-shlibdeps, and the package unpacked into a scratch root holds exactly the expected
# files. The unpacked program is then started from its read-only folder as an ordinary user
# ("nobody" when run as root) and ended with SIGTERM: its settings must land in that user's
# ~/.config/morv/, not beside the program.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
id=io.morv.morv
scratch=$(mktemp -d)
chmod 755 "$scratch"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }

(cd "$build_dir" && cpack -G DEB -B "$scratch/cpack" >/dev/null 2>&1) || fail "cpack failed"
deb=$(ls "$scratch"/cpack/morv_*.deb)
echo "built $(basename "$deb")"

# Errors fail the check; every other finding is listed.
status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 || status=$?
grep -v "running with root privileges" "$scratch/lintian" || true
[ "$status" -eq 0 ] || fail "lintian found errors"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
diff <(printf '%s\n' usr/bin/Morv usr/bin/morv-check "usr/share/applications/$id.desktop" \
           usr/share/doc/morv/changelog.gz usr/share/doc/morv/copyright usr/share/man/man1/Morv.1.gz \
           usr/share/man/man1/morv-check.1.gz \
           "usr/share/icons/hicolor/256x256/apps/$id.png" "usr/share/icons/hicolor/48x48/apps/$id.png" \
           "usr/share/icons/hicolor/scalable/apps/$id.svg" "usr/share/metainfo/$id.metainfo.xml" \
           usr/share/morv/help/index.html | sort) \
     <(cd "$root" && find . -type f | sed 's|^\./||' | sort) || fail "unexpected files in the package"
grep -qxF "Exec=/usr/bin/Morv %F" "$root/usr/share/applications/$id.desktop" || fail "wrong Exec line"
file "$root/usr/bin/Morv" | grep -q "stripped" || fail "the program is not stripped"

# An ordinary user runs the installed program: /usr/bin is not theirs.
home="$scratch/home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod 555 "$root/usr/bin"
fi
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=offscreen "$root/usr/bin/Morv" &
program=$!
sleep 3  # time to show the window; a signal before that would not be a shutdown test
kill -TERM "$program"
wait "$program" || fail "the installed program did not end cleanly on SIGTERM"
[ -f "$home/.config/morv/Morv.ini" ] || fail "no settings in the user's ~/.config/morv/"
[ "$(stat -c %a "$home/.config/morv")" = 700 ] || fail "~/.config/morv/ is not private"
[ ! -e "$root/usr/bin/Morv.ini" ] || fail "settings written beside the installed program"
echo "Debian package check passed"
