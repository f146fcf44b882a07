#!/usr/bin/env bash
# The band view under Xvfb with openbox on a 1920x1080 screen: the stage rolling at 30 lines a
# minute, first with the band view off, then with 50 clients following on loopback (a headless
# chromium page and 49 light WebSocket clients); see bench/band.py for what is measured.
# Usage: bench/band.sh BUILD_DIR [SECONDS_A_PHASE [PAGE_KEYS]]
set -eu
if [ -z "${VERSIDRA_IN_DBUS:-}" ]; then
    VERSIDRA_IN_DBUS=1 exec dbus-run-session -- "$0" "$@" 2> >(grep --line-buffered -v 'dbus-daemon' >&2)
fi
here=$(dirname "$0")
program=$(realpath "$1")/src/versidra
. "$here/../tests/e2e/xsession.sh"
XS_WORK=$(mktemp -d) # removed when the session ends
XS_SCREEN=1920x1080x24 xs_start
xs_accessibility_bus
/usr/bin/python3 "$here/band.py" "$program" "${2:-60}" "${3:-60}"
