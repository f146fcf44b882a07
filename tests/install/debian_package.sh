#!/usr/bin/env bash
# The Debian package on a fresh Debian bookworm. cpack makes it from this
# build; debootstrap makes a minimal system in a chroot; apt installs the
# package there with what it depends on and nothing it merely recommends. The
# installed program must then start (its libraries and fonts came with it),
# run the command-line table under Xvfb, open a catalogue as a file manager
# does, and leave its launcher, icons, file type, metainfo and manual page in
# place. Needs root (the chroot) and Debian's mirror: skipped otherwise. The
# base system and the packages apt fetched stay in the build folder for the
# next run. Usage: debian_package.sh BUILD VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
tests=$(cd "$(dirname "$0")/.." && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# The mount points under $1, deepest first, as /proc/mounts writes them (a space as \040).
mounts_under() { top="${1// /\\040}/" awk 'index($2, ENVIRON["top"]) == 1 { print $2 }' /proc/mounts | sort -r; }

# Ends what still runs in a chroot left at $1 and unmounts everything under it;
# removes the folder only once nothing is mounted there, so that no file of
# the system or of the sources can go with it.
drop_chroot() {
    local dir=$1 p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$dir/root" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
    for p in $(mounts_under "$dir"); do umount "${p//\\040/ }" || umount -l "${p//\\040/ }"; done
    if [ -n "$(mounts_under "$dir")" ]; then
        echo "WARNING: $dir is still mounted: left in place" >&2
        return 0
    fi
    rm -rf "$dir"
}

cache=$build/tests/bookworm-cache
mkdir -p "$cache/archives/partial"
for old in "$build"/tests/bookworm-run.*; do [ -d "$old" ] && drop_chroot "$old"; done # runs that were killed
work=$(mktemp -d "$build/tests/bookworm-run.XXXXXX")
trap 'drop_chroot "$work"' EXIT
root=$work/root
began=$SECONDS

# The package.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
deb=$work/package/versidra_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/package")"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "the dependencies were not worked out: Depends: $depends"
contact=$(sed -n 's|.*<update_contact>\(.*\)</update_contact>.*|\1|p' "$build/io.github.versidra.Versidra.metainfo.xml")
[[ $(dpkg-deb -f "$deb" Maintainer) == *"<$contact>" ]] || fail "the maintainer is not the metainfo's contact $contact"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
echo "The package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "Depends: $depends"

# The distribution's own checks: lintian's default profile finds no error or
# warning, and the program is built hardened (what hardening-check looks for,
# read off the ELF file itself).
if command -v lintian >/dev/null; then
    lint=$(lintian "$deb" 2>/dev/null) || true
    ! grep -E '^[EW]: ' <<<"$lint" || fail "lintian: $lint"
    echo "lintian: no errors or warnings"
else
    echo "lintian is not installed: not checked"
fi
dpkg-deb -x "$deb" "$work/unpacked"
program=$work/unpacked/usr/bin/versidra
readelf -h "$program" | grep -q 'Type: *DYN' || fail "the program is not position independent"
readelf -lW "$program" | grep -q GNU_RELRO || fail "the program has no RELRO segment"
readelf -dW "$program" | grep -E -q 'BIND_NOW|FLAGS_1.*NOW' || fail "the program is not bound at load (no BIND_NOW)"
symbols=$(readelf --dyn-syms -W "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
fortified=$(grep -o '__[a-z_]*_chk' <<<"$symbols" | grep -v __stack_chk_fail | sort -u | tr '\n' ' ')
[ -n "$fortified" ] || fail "the program calls no fortified functions"
! readelf -SW "$program" | grep -q -E '\.comment|\.note ' || fail "the program keeps the compiler's notes"
echo "Hardened: PIE, full RELRO (BIND_NOW), stack protector, fortified: $fortified"

[ "$(id -u)" -eq 0 ] || skip "the chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"

# A fresh system: made once, then unpacked from the copy kept in the cache.
base=$cache/bookworm-minbase.tar
if [ -f "$base" ]; then
    mkdir "$root"
    tar -C "$root" -xf "$base"
else
    if ! debootstrap --variant=minbase bookworm "$root" >"$work/debootstrap.log" 2>&1; then
        grep -q 'Failed getting release file' "$work/debootstrap.log" && skip "Debian's mirror cannot be reached"
        fail "debootstrap failed: $(tail -n 5 "$work/debootstrap.log")"
    fi
    tar -C "$root" -cf "$base.part" . && mv "$base.part" "$base"
fi
echo "The base system: $((SECONDS - began)) s"
mount -t proc proc "$root/proc"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
mkdir "$root/opt/versidra-tests"
mount --bind "$tests" "$root/opt/versidra-tests"
mount -o remount,bind,ro "$root/opt/versidra-tests"
cp "$deb" "$root/tmp/"
in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
apt_install() {
    in_root apt-get install -y -q --no-install-recommends "$@" >"$work/apt.log" 2>&1 ||
        fail "apt-get install $* failed: $(tail -n 5 "$work/apt.log")"
}
in_root apt-get update -q --error-on=any >"$work/apt.log" 2>&1 || skip "Debian's mirror cannot be reached: $(tail -n 2 "$work/apt.log")"

# The package alone, as a user installs it: the program runs on what came with it.
apt_install "/tmp/$(basename "$deb")"
echo "Installed with its dependencies: $((SECONDS - began)) s"
[ "$(in_root env QT_QPA_PLATFORM=offscreen versidra --version)" = "Versidra $version" ] ||
    fail "the installed program does not run"
missing=$(in_root ldd /usr/bin/versidra /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries missing: $missing"
in_root fc-list | grep -q 'Liberation Sans' || fail "the layout's font did not come with the package"
for file in /usr/share/applications/io.github.versidra.Versidra.desktop \
            /usr/share/metainfo/io.github.versidra.Versidra.metainfo.xml \
            /usr/share/mime/packages/io.github.versidra.Versidra.xml \
            /usr/share/man/man1/versidra.1.gz /usr/share/doc/versidra/copyright \
            /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/io.github.versidra.Versidra.png; do
    [ -f "$root$file" ] || fail "the package did not install $file"
done

# What a desktop and the tests bring; the file type and the launcher are then
# registered by the desktop's own packages.
apt_install xvfb openbox xdotool x11-utils dbus at-spi2-core python3-pyatspi shared-mime-info desktop-file-utils \
    xdg-utils libglib2.0-bin
echo "Installed the desktop's and the tests' packages: $((SECONDS - began)) s"
in_root desktop-file-validate /usr/share/applications/io.github.versidra.Versidra.desktop ||
    fail "the installed launcher is not valid"
printf 'Amazing Grace;grace.txt\r\n' >"$root/tmp/songs.ldb"
type=$(in_root env XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype /tmp/songs.ldb)
[ "$type" = application/x-versidra-catalogue ] || fail "a catalogue's file type is '$type'"
opener=$(in_root env XDG_CURRENT_DESKTOP=GNOME xdg-mime query default application/x-versidra-catalogue)
[ "$opener" = io.github.versidra.Versidra.desktop ] || fail "a catalogue opens with '$opener'"

# The installed program under Xvfb: the command-line table, then a catalogue
# opened as a file manager opens it.
in_root /opt/versidra-tests/e2e/a11y_session.sh command_line.py /usr/bin/versidra "$version" 2>&1 |
    grep -v '^dbus-daemon.*fd limit' || fail "the command-line table failed on the installed program"
in_root /opt/versidra-tests/e2e/a11y_session.sh ../install/open_from_file_manager.py 2>&1 |
    grep -v '^dbus-daemon.*fd limit' || fail "the file manager's way of opening a catalogue failed"
echo "PASS: the package on a fresh bookworm ($((SECONDS - began)) s)"
