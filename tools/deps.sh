#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need; does nothing when all are there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqt6sql6-sqlite libsqlite3-dev libgl-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
    libsimpleini-dev libssl-dev libsodium-dev libcrypt-dev libarchive-dev zlib1g-dev qt6-translations-l10n
    putty-tools putty
    xvfb xauth fping iproute2 openssh-server bc dbus-daemon
    dpkg-dev desktop-file-utils shared-mime-info
    python3 python3-networkx
    libgraphviz-dev
    clang libclang-rt-14-dev time
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
