#!/usr/bin/env bash
# Builds the records tests with AddressSanitizer in a build folder of their own and runs them:
# the mutation test feeds thousands of damaged preset files through the readers, and the
# sanitizer turns any read or write out of range into a failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORBEL_ASAN_BUILD_DIR:-$root/build-asan}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORBEL_ASAN=ON \
      -DQUORBEL_TEST_DIRS=records -DQUORBEL_BENCHMARKS=OFF
cmake --build "$build" --target test_records -j "$(nproc)"
cd "$build"
ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -R '^records$'
