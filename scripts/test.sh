#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs all tests, unit and end-to-end; then builds the Debian package from a
# release build and checks it, builds the game for web browsers and plays it
# in headless chromium, and runs each fuzz target for a few seconds.
# Exits non-zero on any failure.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/test"
short_lines=(awk -f "$root/scripts/short-lines.awk")

"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVOMP_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" | "${short_lines[@]}"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" | "${short_lines[@]}"
bash "$root/tests/package/package_test.sh" "$root" "$root/build/package"
"$root/scripts/web.sh" --test
"$root/scripts/fuzz.sh" --no-soak 3
