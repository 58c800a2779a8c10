#!/usr/bin/env bash
# Writes one of the JUCE patches anew from the patched copy the build compiles.
#
#   cmake/juce/refresh-patch.sh BUILD_DIR PATCH [FILE ...]
#
# Edit the files in BUILD_DIR/juce-patched (the copy the build compiles, with every patch
# applied), then run this: PATCH (a name of cmake/juce, e.g. process_state.patch) is written
# again as the difference between Debian's sources with the patches before it applied and the
# edited copy with the patches after it taken back out. It covers the files PATCH already
# changes and any FILE given (a path below juce-patched, e.g.
# juce_gui_basics/native/juce_linux_FileChooser.cpp), so a patch can take on a new file.
# The next configure applies the new patch to a fresh copy (the patches' hash changes).
# Nothing is written when a patch after PATCH no longer comes back out of the edited copy.
set -euo pipefail

[ $# -ge 2 ] || { sed -n '2,14p' "$0" >&2; exit 2; }
build=$(cd "$1" && pwd)
name=$(basename "$2")
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
modules=${JUCE_MODULES_DIR:-/usr/share/juce/modules}
copy="$build/juce-patched"
[ -d "$copy" ] || { echo "refresh-patch: no $copy (configure first)" >&2; exit 1; }

# The order LumbraJuce.cmake applies them in.
order=(vst3_wrapper.patch message_manager_lock.patch peer_focus.patch queued_x_events.patch
       child_process.patch process_state.patch vst3_host.patch thread_end.patch)
index=-1
for i in "${!order[@]}"; do [ "${order[$i]}" = "$name" ] && index=$i; done
[ "$index" -ge 0 ] || { echo "refresh-patch: $name is not one of: ${order[*]}" >&2; exit 2; }

files_of() { sed -n 's|^+++ b/\([^\t]*\).*|\1|p' "$here/$1"; }
mapfile -t files < <({ files_of "$name"; printf '%s\n' "$@"; } | awk 'NF && !seen[$0]++')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/a" "$work/b"

# Every file any patch touches, from Debian's sources (LF line ends, as the configure step
# makes them) for the base, and from the edited copy.
mapfile -t all < <({ for p in "${order[@]}"; do files_of "$p"; done; printf '%s\n' "${files[@]}"; } \
                   | awk 'NF && !seen[$0]++')
for f in "${all[@]}"; do
    mkdir -p "$work/a/$(dirname "$f")" "$work/b/$(dirname "$f")"
    if [ -e "$modules/$f" ]; then sed 's/\r$//' "$modules/$f" > "$work/a/$f"; fi
    if [ -e "$copy/$f" ]; then cp "$copy/$f" "$work/b/$f"; fi
done

for ((i = 0; i < index; i++)); do
    (cd "$work/a" && patch -s -p1 --batch --forward -i "$here/${order[$i]}") \
        || { echo "refresh-patch: ${order[$i]} does not apply to Debian's sources" >&2; exit 1; }
done
for ((i = ${#order[@]} - 1; i > index; i--)); do
    (cd "$work/b" && patch -s -p1 --batch -R -i "$here/${order[$i]}") \
        || { echo "refresh-patch: ${order[$i]} does not come back out of $copy" >&2; exit 1; }
done

out="$work/out.patch"
: > "$out"
for f in "${files[@]}"; do
    (cd "$work" && diff -u --label "a/$f" --label "b/$f" "a/$f" "b/$f" >> "$out") || [ $? -eq 1 ]
done
mv "$out" "$here/$name"
echo "refresh-patch: wrote $here/$name ($(grep -c '^@@' "$here/$name") hunks in ${#files[@]} files)"
