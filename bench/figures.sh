#!/usr/bin/env bash
# Every measured figure, side by side in one run: start-up and peak memory
# against a bare Qt window, the catalogue reader against wc -l, Show of a
# 32 KB lyric, the program's CPU idle and rolling with the accessibility
# bridge on, and the start with the stage asked for and a 50 MB settings file
# in place. Given another build (an older one, say), it is measured in the
# same run, beside this one.
# Usage: bench/figures.sh [OTHER_BUILD_DIR]   (builds a release build in build-bench first)
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
other=${1:-}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target start_bare start_versidra bench_reader bench_roll bench_stage >/dev/null
echo "== start-up =="
bench/startup.sh build-bench 15 $other 2>/dev/null
echo "== catalogue reader =="
bench/reader.sh build-bench 5 $other
echo "== Show and the roll =="
for build in $other build-bench; do
    echo "-- $build"
    bench/roll.sh "$build" 400 2>/dev/null
done
echo "== the stage =="
for build in $other build-bench; do
    [ -x "$build/bench/bench_stage" ] || continue # a build from before the stage
    echo "-- $build"
    bench/stage.sh "$build" 20 2>/dev/null
done
echo "== start with the stage, a large settings file in place =="
# An older build's start program may not know --stage: its rows then start without the stage.
bench/settings_start.sh build-bench 7 $other
