#!/usr/bin/env bash
# A large paste into the lyric pad, offscreen, one process a size: into the
# pad as the program starts, then into a pad already as large. Given other
# builds (an older one, say, with this benchmark built in it), each runs
# beside this one, size by size.
# Usage: bench/paste.sh BUILD_DIR [OTHER_BUILD_DIR...] [LINES...]   (PASTE_TIMEOUT: seconds a run, 1200)
set -eu
builds=()
sizes=()
for arg in "$@"; do
    if [[ $arg =~ ^[0-9]+$ ]]; then sizes+=("$arg"); else builds+=("$arg"); fi
done
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 300000 1000000)
for lines in "${sizes[@]}"; do
    for into in greeting large; do
        for build in "${builds[@]}"; do
            printf '%-24s ' "$build"
            QT_QPA_PLATFORM=offscreen timeout "${PASTE_TIMEOUT:-1200}" "$build/bench/bench_paste" "$lines" 0 "$into" 2>/dev/null \
                || echo "lines=$lines into=$into failed or timed out ($?)"
        done
    done
done
