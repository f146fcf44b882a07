#!/usr/bin/env bash
# A large paste into the lyric pad, offscreen, one process a size.
# Usage: bench/paste.sh BUILD_DIR [LINES...]
set -eu
build=$1
shift
for lines in "${@:-10000 100000 500000 1000000}"; do
    QT_QPA_PLATFORM=offscreen timeout 1200 "$build/bench/bench_paste" "$lines" || echo "lines=$lines failed or timed out ($?)"
done
