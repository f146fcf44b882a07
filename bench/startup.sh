#!/usr/bin/env bash
# Start to first paint and peak memory: Versidra against a bare Qt window,
# run alternately in one X session so both see the same machine.
# Usage: bench/startup.sh BUILD_DIR [RUNS]
set -eu
build=$1
runs=${2:-15}
. "$(dirname "$0")/../tests/e2e/xsession.sh"
xs_start
measure() {
    T0=$(date +%s%N) "$build/bench/$1"
}
declare -A paint rss
for _ in $(seq "$runs"); do
    for p in start_bare start_versidra; do
        out=$(measure "$p")
        paint[$p]+="$(sed 's/.*first_paint_ms=\([0-9.]*\).*/\1/' <<<"$out") "
        rss[$p]+="$(sed 's/.*peak_rss_kb=\([0-9]*\).*/\1/' <<<"$out") "
    done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
bp=$(median <<<"${paint[start_bare]}");  vp=$(median <<<"${paint[start_versidra]}")
br=$(median <<<"${rss[start_bare]}");    vr=$(median <<<"${rss[start_versidra]}")
awk -v runs="$runs" -v bp="$bp" -v vp="$vp" -v br="$br" -v vr="$vr" 'BEGIN {
    printf "%-28s %12s %12s %8s\n", "median of " runs " runs", "bare Qt", "Versidra", "ratio"
    printf "%-28s %12.1f %12.1f %8.2f\n", "start to first paint (ms)", bp, vp, vp / bp
    printf "%-28s %12.1f %12.1f %8.2f\n", "peak memory (MB)", br / 1024, vr / 1024, vr / br
}'
