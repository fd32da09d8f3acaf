#!/usr/bin/env bash
# Builds and runs only the records tests under AddressSanitizer (test_records_asan, part of
# the normal build): the mutation test feeds thousands of damaged preset files through the
# readers, and the sanitizer turns any read or write out of range into a failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORBEL_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target test_records_asan -j "$(nproc)"
cd "$build"
ctest --output-on-failure -R '^records_asan$'
