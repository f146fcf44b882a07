#!/usr/bin/env bash
# Show and the roll under Xvfb with openbox, with the accessibility bridge on
# (as on a desktop with accessibility enabled); then again with a listener on
# the accessibility bus, as when a screen reader runs.
# Usage: bench/roll.sh BUILD_DIR [TICKS]
set -eu
if [ -z "${VERSIDRA_IN_DBUS:-}" ]; then
    VERSIDRA_IN_DBUS=1 exec dbus-run-session -- "$0" "$@" 2> >(grep -v 'dbus-daemon' >&2)
fi
here=$(dirname "$0")
. "$here/../tests/e2e/xsession.sh"
xs_start
xs_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
echo "-- accessibility bridge on"
"$1/bench/bench_roll" "${2:-400}"
/usr/bin/python3 "$here/atspi_listener.py" &
XS_PIDS+=($!)
sleep 1 # the listener registered
echo "-- and a listener on the accessibility bus"
"$1/bench/bench_roll" "${2:-400}" | grep -v '^show_'
