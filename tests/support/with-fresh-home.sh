#!/bin/sh
# Runs a test program with HOME set to a new, empty folder that is removed afterwards,
# so no test reads or writes the user's real configuration.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/lumbra-test-home.XXXXXX") || exit 1
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
HOME="$home" "$@"
status=$?
rm -rf "$home"
exit $status
