#!/bin/sh
# Runs a ThreadSanitizer-built test program and fails on any report (exit status 66) as well as
# on failed tests. Address-space randomisation is switched off for the program (setarch -R):
# ThreadSanitizer needs its fixed memory layout, which large randomisation settings of some
# kernels break.
#
#   run-tsan.sh <program> <suppressions file> [program arguments...]
set -u
program=$1
suppressions=$2
shift 2

TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 history_size=7 suppressions=$suppressions"
export TSAN_OPTIONS
exec setarch "$(uname -m)" -R "$program" "$@"
