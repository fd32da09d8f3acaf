#!/usr/bin/env bash
# Runs a test program in a process group of its own and ends the whole group when the program
# ends, so no process it started outlives it. The sanitizer host tests need it: the framework's
# display probes (the dark-mode theme, the display scale) fork to run gsettings or dconf, and
# under a sanitizer the forked child may allocate before its exec and spin for ever on the
# sanitizer's allocator lock, which another thread held at the fork.
set -m
"$@" &
test_pid=$!
trap 'kill -TERM -- "-$test_pid" 2>/dev/null' TERM INT
wait "$test_pid"
status=$?
kill -KILL -- "-$test_pid" 2>/dev/null
exit "$status"
