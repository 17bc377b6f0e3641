# Sourced by run.sh and test.sh: the Debian 12 packages Morv needs, and a function that
# installs the missing ones (as root) or says exactly what to run (as anyone else).

MORV_BUILD_PACKAGES=(g++ cmake make pkgconf qt6-base-dev libgl-dev fonts-dejavu-core
                     libzip-dev libxml2-dev libhwy-dev qt6-translations-l10n)
MORV_TEST_PACKAGES=(libgtest-dev libbenchmark-dev libuchardet-dev clang libclang-rt-14-dev
                    desktop-file-utils appstream
                    xvfb pkg-config libsm-dev lintian dpkg-dev fakeroot file
                    xauth dbus at-spi2-core python3-pyatspi xdotool openbox
                    python3-jsonschema tmux vim emacs-nox neovim libreoffice-writer-nogui pandoc
                    python3-uno)

morv_install_missing() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

morv_configure() {  # build-dir, extra cmake arguments...
    local dir=$1
    shift
    # No per-file progress lines: a build that succeeds prints nothing.
    cmake -S . -B "$dir" --log-level=WARNING -Wno-dev -DCMAKE_RULE_MESSAGES=OFF "$@" >/dev/null
}

morv_build() {  # build-dir, targets (all when none)...
    local dir=$1 targets=()
    shift
    [ $# -gt 0 ] && targets=(--target "$@")
    # Named targets are announced once built, whatever the rule messages: those lines go too.
    cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}" -- --no-print-directory --quiet |
        sed '/^\[ *[0-9]*%\] Built target /d'
    return "${PIPESTATUS[0]}"
}

morv_configure_and_build() {  # build-dir, extra cmake arguments...
    morv_configure "$@"
    morv_build "$1"
}
