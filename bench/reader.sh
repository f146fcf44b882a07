#!/usr/bin/env bash
# The catalogue reader's throughput on a 100 MB catalogue file against
# `wc -l` on the same file, run alternately so both see the same machine.
# Usage: bench/reader.sh BUILD_DIR [RUNS]
set -eu
build=$1
runs=${2:-5}
file=$(mktemp --suffix=.ldb)
trap 'rm -f "$file"' EXIT
# 100 MB of records with CR LF line ends (about 60 bytes a line).
awk 'BEGIN { for (i = 0; i < 1700000; i++) printf "Song title number %d;/home/singer/lyrics/song-%d.lyr\r\n", i, i }' > "$file"
size=$(stat -c %s "$file")
cat "$file" > /dev/null # into the page cache for both
wc_times=(); reader_times=()
for _ in $(seq "$runs"); do
    t0=$(date +%s%N); wc -l "$file" > /dev/null; t1=$(date +%s%N)
    wc_times+=($(( (t1 - t0) / 1000 )))
    t0=$(date +%s%N); "$build/bench/bench_reader" "$file" > /dev/null; t1=$(date +%s%N)
    reader_times+=($(( (t1 - t0) / 1000 )))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
w=$(median "${wc_times[@]}"); r=$(median "${reader_times[@]}")
awk -v size="$size" -v w="$w" -v r="$r" -v runs="$runs" 'BEGIN {
    printf "%-34s %10s %10s\n", "median of " runs " runs, " int(size / 1e6) " MB", "ms", "MB/s"
    printf "%-34s %10.1f %10.0f\n", "wc -l", w / 1000, size / w
    printf "%-34s %10.1f %10.0f\n", "Versidra catalogue reader", r / 1000, size / r
    printf "%-34s %10.2f\n", "reader time / wc -l time", r / w
}'
