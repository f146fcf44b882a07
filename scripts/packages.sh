# Sourced by run.sh and test.sh: installs the Debian packages that are missing,
# with sudo when not root, and does nothing when all are present.
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Missing packages (${missing[*]}) and no sudo to install them." >&2; return 1; }
        as_root=(sudo)
    fi
    echo "Installing ${missing[*]}" >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null &&
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

BUILD_PACKAGES=(g++ make cmake qt6-base-dev qt6-httpserver-dev qt6-websockets-dev libqrencode-dev fonts-liberation2)
TEST_PACKAGES=(xvfb openbox xdotool x11-utils xclip dbus at-spi2-core python3-pyatspi clang libclang-rt-14-dev
               xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
               appstream desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin groff-base dpkg-dev file debootstrap acl lintian chromium python3-websocket)
BENCH_PACKAGES=(time) # GNU time, for peak memory
