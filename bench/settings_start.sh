#!/usr/bin/env bash
# Start to first paint with the stage asked for at start (--stage), which
# reads the stage's settings and writes them back: with no settings file, and
# with a 50 MB one in its place (450,000 keys, or one long value), alternately
# in one X session. Given a second build (an older one, say), it runs in the
# same rounds.
# Usage: bench/settings_start.sh BUILD_DIR [RUNS [OTHER_BUILD_DIR]]
set -eu
builds=("$(realpath "$1")")
runs=${2:-11}
[ -z "${3:-}" ] || builds+=("$(realpath "$3")")
here=$(dirname "$(realpath "$0")")
. "$here/median.sh"
. "$here/../tests/e2e/xsession.sh"
XS_WORK=$(mktemp -d) # removed when the session ends
xs_start
export XDG_CONFIG_HOME="$XS_WORK/config"
awk 'BEGIN { printf "[stage]\npace=30\n[other]\n"; for (i = 0; i < 450000; i++) printf "key%06d=%0100d\n", i, i }' \
    >"$XS_WORK/keys"
{ printf '[stage]\npace=30\n[other]\nlong='; head -c 50000000 /dev/zero | tr '\0' x; echo; } >"$XS_WORK/value"
sizes=(none keys value)
echo "the large settings files: keys $(stat -c %s "$XS_WORK/keys") bytes, value $(stat -c %s "$XS_WORK/value") bytes"
rows=()
for b in "${builds[@]}"; do for size in "${sizes[@]}"; do rows+=("$b|$size"); done; done
declare -A paint
# Each round starts at the next row, so that each follows every other as often.
for round in $(seq "$runs"); do
    for i in "${!rows[@]}"; do
        row=${rows[(i + round) % ${#rows[@]}]}
        rm -rf "$XDG_CONFIG_HOME"
        mkdir -p "$XDG_CONFIG_HOME/Versidra"
        # A fresh name for the same bytes each run: a run may set the file aside or replace it.
        [ "${row#*|}" = none ] || ln "$XS_WORK/${row#*|}" "$XDG_CONFIG_HOME/Versidra/Versidra.conf"
        out=$(T0=$(date +%s%N) "${row%|*}/bench/start_versidra" --stage 2>/dev/null)
        paint[$row]+="$(sed 's/.*first_paint_ms=\([0-9.]*\).*/\1/' <<<"$out") "
    done
done
printf "%-50s %8s %14s %8s\n" "median of $runs runs" "settings" "first paint ms" "ratio"
for b in "${builds[@]}"; do
    none=$(median <<<"${paint[$b|none]}")
    for size in "${sizes[@]}"; do
        awk -v b="$b" -v s="$size" -v p="$(median <<<"${paint[$b|$size]}")" -v n="$none" \
            'BEGIN { printf "%-50s %8s %14.1f %8.2f\n", b, s, p, p / n }'
    done
done
