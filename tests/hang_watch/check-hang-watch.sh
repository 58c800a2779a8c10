#!/bin/sh
# Runs a test that never ends under a one-second hang watch: the program must end with exit
# code 124 and name the test.
#
#   check-hang-watch.sh <program>
set -u
output=$(LUMBRA_TEST_HANG_SECONDS=1 "$1" --gtest_also_run_disabled_tests --gtest_filter=HangWatch.DISABLED_NeverEnds 2>&1)
code=$?
printf '%s\n' "$output"
if [ "$code" -ne 124 ]; then
    echo "expected exit code 124, got $code"
    exit 1
fi
case "$output" in
    *"The test HangWatch.DISABLED_NeverEnds has not ended in 1 s"*) exit 0 ;;
esac
echo "the hang watch did not name the test"
exit 1
