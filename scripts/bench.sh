#!/usr/bin/env bash
# Builds the release programs and runs the benchmarks, each printing its own
# table: the terminal beside its peers (options go to it, for example
# --runs 5 --rest-seconds 10 --no-stars), then the window beside the
# terminal and dosbox, then the game in a browser (scripts/web.sh builds it)
# beside a blank page and a web DOSBox at its prompt (bench/web_dosbox.sh
# installs its pinned npm package into build/). Not a test: nothing here
# passes or fails. Installs no other peer: one that is not installed is
# left out and said so.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOMP_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null

python3 "$root/bench/bench.py" --build "$build" "$@"
python3 "$root/bench/window_bench.py" --build "$build" --data "$root/data/vomp.dat"
"$root/scripts/web.sh" >/dev/null
if [ -d "$root/build/web-test/node_modules/puppeteer-core" ]; then
    dosbox=()
    if page="$("$root/bench/web_dosbox.sh")"; then
        dosbox=(--dosbox "$page")
    else
        echo "web: the web DOSBox is left out, its npm package could not be installed"
    fi
    node "$root/bench/web_bench.mjs" --page "$root/build/web" --modules "$root/build/web-test/node_modules" "${dosbox[@]}"
else
    echo "web: left out, puppeteer-core is not installed (scripts/web.sh --test installs it)"
fi
