#!/bin/sh
# Runs a test program built with AddressSanitizer and UndefinedBehaviorSanitizer; any report
# (an error, a leak at exit, undefined behaviour) fails it, as do failed tests.
#
#   run-asan.sh <folder of the suppression files> <program> [arguments...]
set -u
suppressions=$1
shift

ASAN_OPTIONS="detect_leaks=1 abort_on_error=0 exitcode=66 strict_init_order=1 detect_stack_use_after_return=1"
LSAN_OPTIONS="suppressions=$suppressions/lsan.supp print_suppressions=0"
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 exitcode=66 suppressions=$suppressions/ubsan.supp"
export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
exec "$@"
