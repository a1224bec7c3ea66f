#!/usr/bin/env bash
# Runs the suite of a sanitizer build: tests/run-sanitized.sh BUILD JOBS
#
# The software rasteriser draws in the calling thread (LP_NUM_THREADS=0):
# LeakSanitizer stops every thread to scan for leaks at exit, and its tracer
# was seen to crash while the rasteriser's own threads wound down. Even so its
# tracer rarely dies of a segmentation fault of its own under a heavily
# loaded machine ("LeakSanitizer has encountered a fatal error"), after the
# test itself passed. When every failure is such a crash of the checker, those
# tests run once more; a leak, a sanitizer report or a failed check fails
# again there, so nothing of ours is let through.
set -uo pipefail
if [ $# -lt 2 ]; then
    echo "usage: run-sanitized.sh BUILD JOBS" >&2
    exit 2
fi
cd "$1" || exit 2
JOBS=$2
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} LP_NUM_THREADS=0
LOG=$(mktemp "${TMPDIR:-/tmp}/tidepool-sanitized.XXXXXX")
trap 'rm -f "$LOG"' EXIT

ctest --output-on-failure -j "$JOBS" 2>&1 | tee "$LOG"
[ "${PIPESTATUS[0]}" -eq 0 ] && exit 0

failed=$(wc -l < Testing/Temporary/LastTestsFailed.log)
checker=$(grep -c "LeakSanitizer has encountered a fatal error" "$LOG")
if [ "$failed" -eq 0 ] || [ "$checker" -lt "$failed" ]; then
    exit 1
fi
echo "the leak checker itself crashed in $checker of the $failed failed tests: running them again"
ctest --output-on-failure --rerun-failed
