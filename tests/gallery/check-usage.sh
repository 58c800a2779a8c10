#!/bin/sh
# The gallery's command line: --help prints the usage and writes nothing, an unknown option is
# refused, and --list names every sheet once (the program refuses two sheets of one name).
# Usage: check-usage.sh <lumbra-gallery>
set -u
gallery="$1"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "FAILED: $*" >&2; exit 1; }

"$gallery" --help > help.txt 2>&1 || fail "--help exits with $?"
grep -q "^usage: " help.txt || fail "--help prints no usage line"
[ -z "$(ls -A | grep -v '^help.txt$')" ] || fail "--help wrote something: $(ls -A)"

"$gallery" --frobnicate > /dev/null 2> refused.txt && fail "an unknown option is accepted"
grep -q "^usage: " refused.txt || fail "an unknown option prints no usage line"
[ ! -e --frobnicate ] || fail "an unknown option made a folder"

"$gallery" --list > names.txt 2> list-errors.txt || fail "--list: $(cat list-errors.txt)"
[ -s names.txt ] || fail "--list names no sheet"
duplicates=$(sort names.txt | uniq -d)
[ -z "$duplicates" ] || fail "sheets share names: $duplicates"
echo "$(wc -l < names.txt) sheets, every name once"
