#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and starts it.
# Extra arguments go to the game (for example: --level 3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/game/pivot "$@"
