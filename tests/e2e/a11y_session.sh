#!/usr/bin/env bash
# Runs one of the Python end-to-end scripts in a private X session with a
# window manager and an accessibility bus. Usage: a11y_session.sh SCRIPT ARGS...
if [ -z "${VERSIDRA_IN_DBUS:-}" ]; then
    VERSIDRA_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
here=$(dirname "$0")
script=$1
shift
. "$here/xsession.sh"
xs_start
xs_accessibility_bus
# The system's Python, which has the AT-SPI bindings.
/usr/bin/python3 "$here/$script" "$@"
