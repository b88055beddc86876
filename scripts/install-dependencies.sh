#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need.
# Quick when everything is there already.
set -euo pipefail

packages=(
    g++ make cmake pkg-config
    libncurses-dev libxmp-dev libsdl2-dev
    googletest libgtest-dev
    tmux
    gettext
    ncurses-term
    dpkg-dev lintian desktop-file-utils appstream file unifont vgabios
    clang libclang-rt-14-dev
    xvfb xfonts-base x11-utils xdotool imagemagick python3
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
