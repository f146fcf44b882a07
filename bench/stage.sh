#!/usr/bin/env bash
# The stage under Xvfb with openbox on a 1920x1080 screen, with the
# accessibility bridge on, its pace kept at 30 lines a minute in a settings
# folder of its own: the first opening (which makes the stage) in runs of
# its own, then the rolls, every sync of the disk 250 ms slower (the slow disk
# of tests/faults/slowsync.c, preloaded), which no frame may wait for. Given
# another build (an older one, say), it is measured first in the same session,
# from the same settings. The rows are explained at the top of bench/stage.cpp.
# Usage: bench/stage.sh BUILD_DIR [SECONDS_A_ROW [RUNS [OTHER_BUILD_DIR]]]
# STAGE_SETTINGS adds lines to the stage's settings (e.g. 'time=shown'); STAGE_ROWS=band runs only the
# floors and the band view's rows (its clients from bench/band_fire.py, on 127.0.0.1).
set -eu
if [ -z "${VERSIDRA_IN_DBUS:-}" ]; then
    VERSIDRA_IN_DBUS=1 exec dbus-run-session -- "$0" "$@" 2> >(grep --line-buffered -v 'dbus-daemon' >&2)
fi
here=$(dirname "$0")
. "$here/median.sh"
. "$here/../tests/e2e/xsession.sh"
XS_WORK=$(mktemp -d) # removed when the session ends
XS_SCREEN=1920x1080x24 xs_start
xs_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$XS_WORK" VERSIDRA_BAND_FIRE="$(realpath "$here/band_fire.py")"
mkdir -p "$XS_WORK/Versidra"
for build in ${4:+"$4"} "$1"; do
    [ -z "${4:-}" ] || echo "-- $build"
    program=$(realpath "$build")/bench/bench_stage
    slowsync=$(realpath "$build")/tests/libslowsync.so
    printf '[stage]\npace=30\n%b\n[band]\non=false\naddress=127.0.0.1:0\n' "${STAGE_SETTINGS:-}" >"$XS_WORK/Versidra/Versidra.conf"
    firsts=$(for _ in $(seq "${3:-11}"); do "$program" open; done)
    echo "open_first_median_ms=$(cut -d' ' -f1 <<<"$firsts" | median) of which CPU $(cut -d' ' -f2 <<<"$firsts" | median)" \
        "(of ${3:-11} runs: $(cut -d' ' -f1 <<<"$firsts" | tr '\n' ' '))"
    # A build without the tests has no slow disk to preload: its table says its syncs were not slowed.
    [ -f "$slowsync" ] || slowsync=
    LD_PRELOAD="$slowsync" VERSIDRA_SLOW_SYNC_MS=250 "$program" "${2:-20}"
done
