#!/usr/bin/env bash
# A save beside 100,000 other users' ".versidra-" names against one beside as
# many ordinary names, alternately in one run (needs root).
# Usage: bench/leftovers.sh BUILD_DIR [NAMES [ROUNDS [FOLDER]]]
set -eu
"$1/bench/bench_leftovers" "${@:2}"
