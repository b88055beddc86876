#!/usr/bin/env bash
# Builds the game, prepares the player's game folder and starts vomp there.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
game_folder="${XDG_DATA_HOME:-$HOME/.local/share}/vomp"

"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOMP_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null

mkdir -p "$game_folder"
# A player's hall of fame is never overwritten.
[ -e "$game_folder/vomp.dat" ] || cp "$root/data/vomp.dat" "$game_folder/vomp.dat"
cp "$build/vomp.cfg" "$game_folder/vomp.cfg"

cd "$game_folder"
[ -e setup.cfg ] || "$build/setup"
exec "$build/vomp"
