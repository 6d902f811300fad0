#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
# QV_SANITIZE=ON builds and runs them under AddressSanitizer and UndefinedBehaviorSanitizer, and
# checks the server's memory bounds against a plain build of the server beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
QV_SANITIZE=${QV_SANITIZE:-OFF}
# Benchmarks timed under the sanitizers measure nothing, so the sanitized build leaves them out;
# the plain build (and run-app.sh) still builds them.
bench=ON
[ "$QV_SANITIZE" = ON ] && bench=OFF
bash scripts/build.sh -DQV_SANITIZE="$QV_SANITIZE" -DQV_BUILD_BENCH="$bench"
export TZ=Asia/Kolkata QT_QPA_PLATFORM=offscreen
if [ "$QV_SANITIZE" = ON ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
if [ "$QV_SANITIZE" = ON ]; then
  # Under the sanitizer the server's heap is the sanitizer's, and its memory bounds go unchecked:
  # the same tests measure a plain build of the server too, of the server alone (built small, as
  # the heap is the C library's whatever the optimisation).
  plain="${BUILD_DIR:-build}-plain-server"
  BUILD_DIR="$plain" BUILD_TARGET=quorvane-server bash scripts/build.sh -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DQV_BUILD_APP=OFF -DQV_BUILD_BENCH=OFF
  # A check that runs nothing, or skips what it runs, checks nothing: it fails, so that a renamed
  # test cannot leave the bounds unchecked. One that hangs fails too, rather than holding CI for
  # hours: the bound is several times what the tests take on a loaded machine of two CPUs.
  if ! QV_PLAIN_SERVER="$(cd "$plain" && pwd)/bin/quorvane-server" timeout --kill-after=30 1200 \
    bash scripts/tests-ran.sh "${BUILD_DIR:-build}/bin/server_tests" --gtest_filter='ServerMemoryTest.*' --gtest_brief=1; then
    echo "The server's memory bounds were not checked: a test of them failed, hung, or was skipped, or none ran" >&2
    exit 1
  fi
fi
