#!/usr/bin/env bash
# Installs the built program into a fresh folder, as a user would with
# `cmake --install build --prefix DIR`, and checks that the folder is complete and that its
# desktop entry and AppStream metainfo pass the freedesktop validators.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)/"Morv test"  # a blank in the path, as in many home folders
trap 'rm -rf "$(dirname "$prefix")"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in Morv help/index.html morv.svg share/applications/io.morv.Morv.desktop \
         share/metainfo/io.morv.Morv.metainfo.xml; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
[ -x "$prefix/Morv" ] || { echo "Morv is not executable"; exit 1; }

entry="$prefix/share/applications/io.morv.Morv.desktop"
grep -qxF "Exec=\"$prefix/Morv\"" "$entry" || { echo "wrong Exec line:"; grep Exec "$entry"; exit 1; }
grep -qxF "Icon=$prefix/morv.svg" "$entry" || { echo "wrong Icon line"; exit 1; }
grep -qxF "Categories=Office;Utility;TextTools;" "$entry" || { echo "wrong Categories"; exit 1; }

# Hints (such as "more than one main category", which is intended) do not fail the check.
desktop-file-validate "$entry"
appstreamcli validate --no-net "$prefix/share/metainfo/io.morv.Morv.metainfo.xml"
echo "install check passed"
