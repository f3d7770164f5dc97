#!/usr/bin/env bash
# Installs every Debian package Brenzil needs to build, run and test; with
# the argument "fuzz", also what the fuzz build needs (make fuzz): clang, its
# libFuzzer runtime, and llvm-symbolizer for readable crash reports.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-serialport-dev qt6-charts-dev qt6-l10n-tools libxkbcommon-dev libgl-dev
  libturbojpeg0-dev libjpeg-turbo-progs
  libx11-dev libxtst-dev libxi-dev libxcb1-dev libxcb-present-dev libxcb-shm0-dev libxcb-randr0-dev
  libwayland-dev libwayland-bin wayland-protocols qt6-wayland qt6-base-private-dev
  fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev clang-format
  xvfb xdotool xinput xcompmgr imagemagick x11-utils x11-xserver-utils python3 python3-pandas poppler-utils
  weston sway xwayland grim
  libgl1-mesa-dri
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
$sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
