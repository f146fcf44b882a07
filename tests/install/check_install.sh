#!/usr/bin/env bash
# Installs into a fresh folder and checks what a desktop needs: the program,
# a valid desktop entry, the icon at every size, valid AppStream metainfo.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/versidra" ] || fail "no program in bin"
desktop=$prefix/share/applications/io.github.versidra.Versidra.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/io.github.versidra.Versidra.png
    [ -f "$icon" ] || fail "no ${size}px icon"
done
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.versidra.Versidra.metainfo.xml" >/dev/null ||
    fail "the metainfo is not valid"
echo "PASS: installed layout"
