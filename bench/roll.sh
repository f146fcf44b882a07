#!/usr/bin/env bash
# The roll's ticks and Show's time under Xvfb with openbox.
# Usage: bench/roll.sh BUILD_DIR [TICKS]
set -eu
. "$(dirname "$0")/../tests/e2e/xsession.sh"
xs_start
"$1/bench/bench_roll" "${2:-400}"
