#!/usr/bin/env bash
# Installs what is missing, builds Tessavo and makes its Debian package tessavo_<version>_<arch>.deb
# in the top folder, then checks it with lintian (an error stops the script).
# Usage: scripts/package.sh [build folder]   (default: build-package)
# Install it with: apt install ./tessavo_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTESSAVO_BENCH=OFF
cmake --build "$build"
(cd "$build" && cpack -G DEB -B "$PWD/package")
package="$(ls "$build"/package/tessavo_*.deb)"
cp "$package" .
lintian --fail-on error "$(basename "$package")" || {
  echo "lintian found errors in $(basename "$package")" >&2
  exit 1
}
echo "made $(basename "$package")"
