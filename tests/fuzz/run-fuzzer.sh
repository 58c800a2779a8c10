#!/bin/sh
# Runs one fuzz target for a bounded time from its seed corpus, in a temporary folder, and
# fails on any crash, leak, time-out or sanitizer report. New inputs go to the temporary
# folder, never into the seeds; an input that fails is printed and kept in the working
# folder under fuzz-artifacts/.
#
#   run-fuzzer.sh <target> <seconds> <seed folder> <dictionary>
set -u
target=$1
seconds=$2
seeds=$3
dict=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/lumbra-fuzz.XXXXXX") || exit 1
mkdir "$work/corpus" "$work/artifacts"

"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -dict="$dict" -artifact_prefix="$work/artifacts/" \
    "$work/corpus" "$seeds"
status=$?

if [ "$status" -ne 0 ]; then
    kept="$(pwd)/fuzz-artifacts"
    mkdir -p "$kept"
    for input in "$work"/artifacts/*; do
        [ -f "$input" ] || continue
        cp "$input" "$kept/"
        echo "failing input, kept as $kept/$(basename "$input") (base64):"
        head -c 4096 "$input" | base64
    done
fi

rm -rf "$work"
exit "$status"
