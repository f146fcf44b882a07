#!/usr/bin/env bash
# Runs typical_run.py in a private X session with a window manager and an
# accessibility bus. Usage: typical_run.sh PROGRAM SHOT_DIR
if [ -z "${VERSIDRA_IN_DBUS:-}" ]; then
    VERSIDRA_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
here=$(dirname "$0")
. "$here/xsession.sh"
xs_start
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
XS_PIDS+=($!)
# The system's Python, which has the AT-SPI bindings.
/usr/bin/python3 "$here/typical_run.py" "$@"
