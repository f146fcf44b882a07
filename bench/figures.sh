#!/usr/bin/env bash
# Every measured figure, side by side in one run: start-up and peak memory
# against a bare Qt window, the catalogue reader against wc -l, Show of a
# 32 KB lyric, and the roll's ticks against a bare timer.
# Usage: bench/figures.sh   (builds a release build in build-bench first)
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target start_bare start_versidra bench_reader bench_roll >/dev/null
echo "== start-up =="
bench/startup.sh build-bench 15 2>/dev/null
echo "== catalogue reader =="
bench/reader.sh build-bench 5
echo "== Show and the roll =="
bench/roll.sh build-bench 400 2>/dev/null
