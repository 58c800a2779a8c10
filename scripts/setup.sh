#!/usr/bin/env bash
# Lumbra set-up.
#
#   scripts/setup.sh          install what is missing, build the plug-in (Release), install
#                             Lumbra.vst3 into ~/.vst3, render a demo file through it and
#                             take a screenshot of its editor with the demo playing
#   scripts/setup.sh --test   the same, then build everything and run the whole test suite
#
# Needs Debian 12 with git; installs the Debian packages it needs with apt-get (as root, or
# through sudo when that is available).
set -euo pipefail

run_tests=0
for arg in "$@"; do
    case "$arg" in
        --test) run_tests=1 ;;
        -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
        *) echo "setup: unknown option '$arg' (use --test or --help)" >&2; exit 2 ;;
    esac
done

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

fail() {
    echo >&2
    echo "setup: FAILED: $*" >&2
    exit 1
}
step() { echo; echo "==> $*"; }

packages=(
    build-essential cmake ninja-build pkg-config ccache git patch
    juce-modules-source libarmadillo-dev libfftw3-dev
    libcurl4-gnutls-dev libpng-dev libjpeg-dev zlib1g-dev libflac-dev libvorbis-dev libogg-dev
    libgtest-dev libbenchmark-dev
    fonts-open-sans fonts-font-awesome python3
    clang-14 libfuzzer-14-dev libclang-rt-14-dev
    xvfb xauth x11-utils x11-xkb-utils xkb-data libx11-dev libxcb1-dev libxcb-shm0-dev libxtst-dev imagemagick openbox zenity
    libglib2.0-bin
    locales
    ardour gdb
)

step "Checking Debian packages"
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    elif command -v sudo >/dev/null 2>&1; then
        sudo=(sudo)
    else
        fail "these packages are missing and this is not root (and there is no sudo): ${missing[*]}"
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q || fail "apt-get update"
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" || fail "apt-get install ${missing[*]}"
else
    echo "All ${#packages[@]} packages are installed."
fi

# ccache: the cache lives outside the checkout (~/.cache/ccache), so fresh clones reuse it.
export CCACHE_BASEDIR="$root"
export CCACHE_SLOPPINESS=time_macros
jobs=$(nproc)

step "Configuring (Release) in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release || fail "cmake configure"

step "Building the plug-in"
cmake --build "$build" --target Lumbra_VST3 lumbra-render -j "$jobs" || fail "build of the plug-in"

bundle=$(find "$build/source/product/Lumbra_artefacts" -maxdepth 3 -type d -name Lumbra.vst3 | head -n 1)
[ -n "$bundle" ] || fail "the build produced no Lumbra.vst3"

step "Installing Lumbra.vst3 into ~/.vst3"
mkdir -p "$HOME/.vst3"
staging=$(mktemp -d "$HOME/.vst3/.Lumbra.vst3.XXXXXX")
cp -r "$bundle" "$staging/" || fail "copying the bundle"
rm -rf "$HOME/.vst3/Lumbra.vst3.old"
[ -e "$HOME/.vst3/Lumbra.vst3" ] && mv "$HOME/.vst3/Lumbra.vst3" "$HOME/.vst3/Lumbra.vst3.old"
mv "$staging/Lumbra.vst3" "$HOME/.vst3/Lumbra.vst3" || fail "installing the bundle"
rm -rf "$staging" "$HOME/.vst3/Lumbra.vst3.old"
echo "Installed $HOME/.vst3/Lumbra.vst3"

step "Rendering a demo file through the installed plug-in"
render="$build/tests/host/lumbra-render"
demo_in="$build/lumbra-demo-in.wav"
demo_out="$build/lumbra-demo.wav"
# Both files belong to this script, so a new run replaces them (--force).
"$render" --generate "$demo_in" --seconds 5 --force || fail "writing the demo input $demo_in"
"$render" "$demo_in" "$demo_out" --plugin "$HOME/.vst3/Lumbra.vst3" --force \
    || fail "rendering through the installed plug-in"
echo "The demo is rendered: $demo_out (from the generated stereo file $demo_in)"

step "Taking a screenshot of the installed plug-in's editor with the demo playing"
screenshot="$build/lumbra-editor.png"
# The editor needs a display: without one, a virtual one for this command.
display_run=()
if [ -z "${DISPLAY:-}" ]; then
    display_run=(xvfb-run -a -s "-screen 0 1920x1400x24")
fi
"${display_run[@]}" "$render" --screenshot "$screenshot" "$demo_in" --plugin "$HOME/.vst3/Lumbra.vst3" --force \
    || fail "the screenshot of the editor"
echo "The editor's screenshot is $screenshot (the demo input playing through the installed plug-in)"

if [ "$run_tests" -eq 1 ]; then
    step "Building tests and benchmarks"
    cmake --build "$build" -j "$jobs" || fail "build"

    step "Running the test suite"
    (cd "$build" && ctest --output-on-failure -j "$jobs") || fail "tests"
fi

echo
echo "setup: done."
