#!/usr/bin/env bash
# Installs into a fresh folder and checks what a desktop needs: the program, a
# valid desktop entry that opens catalogues, the catalogue's file type, the
# icon at every size, valid AppStream metainfo of the program's version, the
# manual page and the licence.
set -eu
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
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
metainfo=$prefix/share/metainfo/io.github.versidra.Versidra.metainfo.xml
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "the metainfo is not valid"
version=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/versidra" --version 2>/dev/null)
[[ $version =~ ^Versidra\ ([0-9][0-9.]*)$ ]] || fail "--version printed '$version'"
grep -q "<release version=\"${BASH_REMATCH[1]}\"" "$metainfo" || fail "the metainfo's release is not version ${BASH_REMATCH[1]}"

# The file type, and the desktop entry that opens it, as a desktop finds them
# (xdg-mime asks GIO, which reads the shared MIME database, as file managers do).
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "the MIME definition does not build"
update-desktop-database "$prefix/share/applications" || fail "the desktop database does not build"
mkdir "$prefix/home" "$prefix/config"
printf 'Amazing Grace;grace.txt\r\n' >"$prefix/songs.ldb"
desktop_env=(env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$prefix/home"
             XDG_CONFIG_HOME="$prefix/config")
type=$("${desktop_env[@]}" xdg-mime query filetype "$prefix/songs.ldb")
[ "$type" = application/x-versidra-catalogue ] || fail "a catalogue's file type is '$type'"
opener=$("${desktop_env[@]}" xdg-mime query default application/x-versidra-catalogue)
[ "$opener" = io.github.versidra.Versidra.desktop ] || fail "a catalogue opens with '$opener'"
grep -qx 'Exec=versidra %f' "$desktop" || fail "the desktop entry does not hand the program the file"
grep -q '<comment>Versidra song catalogue</comment>' "$prefix/share/mime/packages/io.github.versidra.Versidra.xml" ||
    fail "the file type has not its comment"

# The manual page: clean roff, and every option the program lists.
man=$prefix/share/man/man1/versidra.1.gz
[ -f "$man" ] || fail "no manual page"
warnings=$(zcat "$man" | groff -man -ww -z 2>&1) || fail "groff fails on the manual page"
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
page=$(zcat "$man" | groff -man -Tutf8 -P-cbou -rLL=200n 2>/dev/null)
for section in OPTIONS KEYS FILES "EXIT STATUS"; do
    grep -qx "$section" <<<"$page" || fail "the manual page has no $section"
done
options=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/versidra" --help 2>/dev/null | grep -E '^  -' | grep -oE -- '--?[a-z][a-z-]*')
[ -n "$options" ] || fail "--help lists no option"
for option in $options; do
    grep -q -- "^ *$option\b" <<<"$page" || grep -q -- ", $option\b" <<<"$page" ||
        fail "the manual page does not name the option $option"
done

# The licence: the one the metainfo names, installed where Debian looks for it.
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names another licence"
[ "$(head -n1 "$source/LICENSE")" = "MIT License" ] || fail "LICENSE is not the MIT licence"
cmp -s "$source/LICENSE" "$prefix/share/doc/versidra/copyright" || fail "the licence is not installed"
echo "PASS: installed layout"
