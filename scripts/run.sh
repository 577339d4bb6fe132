#!/usr/bin/env bash
# Installs what is missing, builds both programs and starts the configuration program.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target KorvelNG WinUrdo
exec ./build/apps/KorvelNG/KorvelNG "$@"
