#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Tessavo need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  qt6-base-dev libgl-dev libsodium-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  python3 python3-dbfread python3-dbf libdbd-xbase-perl
  libzip-dev libpugixml-dev poppler-utils fonts-dejavu-core python3-docx
  qt6-charts-dev libqt6opengl6-dev
  libreoffice-writer-nogui xdg-utils
  cups cups-client printer-driver-cups-pdf lintian dpkg-dev debootstrap groff-base
  fp-utils libchm-dev xchm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
