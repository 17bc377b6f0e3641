#!/usr/bin/env bash
# Installs the built program as a user and as a packager would, and checks each result:
#   - `cmake --install build --prefix DIR`: the build's own layout, into a folder of the user's;
#   - the portable folder and the fhs layout (bin/, share/...), each staged under DESTDIR:
#     every file lands in the stage and nothing outside it, and the desktop entry names the
#     final paths, not the stage.
# The desktop entries and the AppStream metainfo must pass the freedesktop validators.
# Arguments: the build folder and the layout it installs by default (portable or fhs).
set -euo pipefail
build_dir=$1 default_layout=${2:-portable}
id=io.morv.morv
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "$*"; exit 1; }

# The files of each layout, relative to the prefix.
portable_files="Morv help/index.html morv-check morv.png morv.svg share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml"
fhs_files="bin/Morv bin/morv-check share/applications/$id.desktop share/doc/morv/changelog.gz
    share/doc/morv/copyright share/icons/hicolor/256x256/apps/$id.png share/man/man1/Morv.1.gz
    share/man/man1/morv-check.1.gz
    share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/scalable/apps/$id.svg
    share/metainfo/$id.metainfo.xml share/morv/help/index.html"

# check LAYOUT ROOT PREFIX: the files under ROOT/PREFIX are exactly the layout's, and the entry
# points at PREFIX.
check() {
    local layout=$1 root=$2 prefix=$3 files exec icon
    if [ "$layout" = fhs ]; then
        files=$fhs_files exec="$prefix/bin/Morv" icon=$id
        # A plain path goes as it is; one with a blank is quoted.
        [[ $prefix == *" "* ]] && exec="\"$exec\""
    else
        files=$portable_files exec="\"$prefix/Morv\"" icon="$prefix/morv.svg"
    fi
    # shellcheck disable=SC2086
    diff <(printf '%s\n' $files | sort) <(cd "$root$prefix" && find . -type f | sed 's|^\./||' | sort) ||
        fail "$layout: unexpected files under $root$prefix"
    [ -x "$root$prefix/$(printf '%s\n' $files | head -n 1)" ] || fail "$layout: Morv is not executable"
    local entry="$root$prefix/share/applications/$id.desktop"
    grep -qxF "Exec=$exec %F" "$entry" || fail "$layout: wrong Exec line: $(grep Exec "$entry")"
    grep -qxF "Icon=$icon" "$entry" || fail "$layout: wrong Icon line: $(grep Icon "$entry")"
    grep -qxF "StartupWMClass=Morv" "$entry" || fail "$layout: no StartupWMClass"
    grep -qxF "Categories=Office;Utility;TextTools;" "$entry" || fail "$layout: wrong Categories"
    # Hints (such as "more than one main category", which is intended) do not fail the check.
    desktop-file-validate "$entry"
    appstreamcli validate --no-net --pedantic "$root$prefix/share/metainfo/$id.metainfo.xml" >/dev/null
    echo "$layout layout under $root$prefix: complete"
}

# As a user: a folder of their own, with a blank in its path as in many home folders.
prefix="$scratch/Morv test"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
check "$default_layout" "" "$prefix"

# As a packager: staged. The prefix is one that cannot exist here, so that a file written to
# the real prefix instead of the stage would show.
for layout in portable fhs; do
    stage="$scratch/stage-$layout"
    final="/morv-staged-$$/usr"
    DESTDIR="$stage" cmake --install "$build_dir" --prefix "$final" --component "$layout" >/dev/null
    [ ! -e "/morv-staged-$$" ] || { rm -rf "/morv-staged-$$"; fail "$layout: DESTDIR ignored"; }
    check "$layout" "$stage" "$final"
done
echo "install check passed"
