#!/usr/bin/env bash
# Installs what is missing, builds Tessavo and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tidvarn tidvarn-admin
exec build/src/app/tidvarn "$@"
