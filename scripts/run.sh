#!/usr/bin/env bash
# Installs what is missing, builds Tessavo and starts the desktop program. The first run makes a
# demo installation (a small sample company) in the user's data folder and starts the program on
# it; later runs start on the same installation. Another folder: TESSAVO_DATA=/path scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tidvarn tidvarn-admin

data="${TESSAVO_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/tessavo/demo}"
if [ ! -f "$data/TIDVARN7.mem" ]; then
  "$root/build/src/admin/tidvarn-admin" init --demo --program "$root/build/src/app/tidvarn" "$data"
fi
# The program reads tidvarn.ini of the current folder, which names the installation's settings.
cd "$data"
exec "$root/build/src/app/tidvarn" "$@"
