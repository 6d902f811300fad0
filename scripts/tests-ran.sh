#!/usr/bin/env bash
# Runs a Google Test program and fails unless it ran a test and skipped none: a filter that
# matches nothing passes with "[  PASSED  ] 0 tests.", and a test left out passes too, and
# either checks nothing.
# Usage: tests-ran.sh COMMAND [ARGS...]
set -euo pipefail
report=$(mktemp)
trap 'rm -f "$report"' EXIT
"$@" | tee "$report"
if ! grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$report" || grep -q '^\[  SKIPPED \]' "$report"; then
  echo "No test ran, or one was skipped: $*" >&2
  exit 1
fi
