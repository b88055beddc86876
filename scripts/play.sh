#!/usr/bin/env bash
# Builds the game, installs it into build/release/stage and starts the vomp
# command from there, as an installed game starts: it prepares the player's
# game folder and plays in it. Options go on to vomp (see vomp --help).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"

"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOMP_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
cmake --install "$build" --prefix "$build/stage" >/dev/null
exec "$build/stage/games/vomp" "$@"
