#!/usr/bin/env bash
# The catalogue reader's throughput and peak memory on a 100 MB catalogue file
# against `wc -l` on the same file, run alternately so all see the same
# machine. Further build directories (an older build, say) are measured in the
# same run, each on a row of its own.
# Usage: bench/reader.sh BUILD_DIR [RUNS [BUILD_DIR...]]
set -eu
. "$(dirname "$0")/../scripts/packages.sh"
. "$(dirname "$0")/median.sh"
ensure_packages "${BENCH_PACKAGES[@]}"
builds=("$1")
runs=${2:-5}
[ $# -gt 2 ] && builds+=("${@:3}")
file=$(mktemp --suffix=.ldb)
mem=$(mktemp)
trap 'rm -f "$file" "$mem"' EXIT
# 100 MB of records with CR LF line ends (about 60 bytes a line).
awk 'BEGIN { for (i = 0; i < 1700000; i++) printf "Song title number %d;/home/singer/lyrics/song-%d.lyr\r\n", i, i }' > "$file"
size=$(stat -c %s "$file")
cat "$file" > /dev/null # into the page cache for all
commands=("wc -l")
for b in "${builds[@]}"; do commands+=("$b/bench/bench_reader"); done
declare -A times peak
for _ in $(seq "$runs"); do
    for c in "${commands[@]}"; do
        t0=$(date +%s%N); $c "$file" > /dev/null; t1=$(date +%s%N)
        times[$c]+="$(( (t1 - t0) / 1000 )) "
    done
done
# Peak memory in runs of their own, so that the timed runs carry no wrapper.
for c in "${commands[@]}"; do
    /usr/bin/time -f %M -o "$mem" $c "$file" > /dev/null
    peak[$c]=$(cat "$mem")
done
w=$(median <<<"${times[wc -l]}")
printf '%-48s %9s %9s %9s %10s\n' "median of $runs runs, $((size / 1000000)) MB" ms MB/s "/ wc -l" "peak (MB)"
for c in "${commands[@]}"; do
    t=$(median <<<"${times[$c]}")
    awk -v c="$c" -v size="$size" -v t="$t" -v w="$w" -v kb="${peak[$c]}" \
        'BEGIN { printf "%-48s %9.1f %9.0f %9.2f %10.1f\n", c, t / 1000, size / t, t / w, kb / 1024 }'
done
