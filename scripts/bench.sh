#!/usr/bin/env bash
# Builds the release programs and prints the benchmarks' figures. Not a
# test: nothing here passes or fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"

"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOMP_TESTS=OFF >/dev/null
cmake --build "$build" --parallel 6 >/dev/null

python3 "$root/bench/window_bench.py" --build "$build" --data "$root/data/vomp.dat"
