#!/usr/bin/env bash
# Start to first paint and peak memory: Versidra against a bare Qt window,
# run alternately in one X session so both see the same machine. Given a
# second build (an older one, say), its Versidra runs in the same rounds.
# Usage: bench/startup.sh BUILD_DIR [RUNS [OTHER_BUILD_DIR]]
set -eu
build=$1
runs=${2:-15}
other=${3:-}
. "$(dirname "$0")/../tests/e2e/xsession.sh"
. "$(dirname "$0")/median.sh"
xs_start
programs=("bare Qt=$build/bench/start_bare")
[ -z "$other" ] || programs+=("Versidra ($other)=$other/bench/start_versidra")
programs+=("Versidra=$build/bench/start_versidra")
declare -A paint rss
# Each round starts at the next program, so that every program runs as often
# right after each other one (a program started after another finds more of
# their shared libraries and fonts warm).
for round in $(seq "$runs"); do
    for i in "${!programs[@]}"; do
        p=${programs[(i + round) % ${#programs[@]}]}
        out=$(T0=$(date +%s%N) "${p#*=}")
        paint[${p%%=*}]+="$(sed 's/.*first_paint_ms=\([0-9.]*\).*/\1/' <<<"$out") "
        rss[${p%%=*}]+="$(sed 's/.*peak_rss_kb=\([0-9]*\).*/\1/' <<<"$out") "
    done
done
printf "%-40s %14s %8s %14s %8s\n" "median of $runs runs" "first paint ms" "ratio" "peak memory MB" "ratio"
bp=$(median <<<"${paint[bare Qt]}")
br=$(median <<<"${rss[bare Qt]}")
for p in "${programs[@]}"; do
    name=${p%%=*}
    awk -v name="$name" -v bp="$bp" -v br="$br" -v p="$(median <<<"${paint[$name]}")" \
        -v r="$(median <<<"${rss[$name]}")" \
        'BEGIN { printf "%-40s %14.1f %8.2f %14.1f %8.2f\n", name, p, p / bp, r / 1024, r / br }'
done
