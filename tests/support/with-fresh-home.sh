#!/bin/sh
# Runs a test program with HOME set to a new, empty folder that is removed afterwards,
# so no test reads or writes the user's real configuration. The maker's version service is
# moved to a loopback port nobody listens on, so no test can reach the real one (tests that
# need the service start a loopback stand-in and point the editor at it themselves). Test
# processes make no FFTW wisdom in the background (the wisdom tests run that job themselves).
# Each process also gets a temporary folder of its own (TMPDIR), so tests of processes that run
# side by side never pick the same scratch name.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/lumbra-test-home.XXXXXX") || exit 1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lumbra-test-tmp.XXXXXX") || { rm -rf "$home"; exit 1; }
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
LUMBRA_NO_WISDOM_JOB=1
export LUMBRA_NO_WISDOM_JOB
LUMBRA_VERSION_SERVICE_URL="http://127.0.0.1:9" HOME="$home" TMPDIR="$tmp" "$@"
status=$?
rm -rf "$home" "$tmp"
exit $status
