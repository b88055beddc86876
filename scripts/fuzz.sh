#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the library's assertions in build/fuzz and
# runs every target for SECONDS (default 60), side by side; then runs the
# long soak of random games in the test build. Exits non-zero on any
# finding: its input is kept in build/fuzz/findings/<target>/ beside a
# .reproduce file with the command that replays it.
#
#   scripts/fuzz.sh [--no-soak] [SECONDS]
#
# --no-soak runs the targets only (the test command's short check).
# VOMP_SOAK_GAMES and VOMP_SOAK_KEYS (per game) set the soak's length.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
jobs="${JOBS:-$(nproc)}"

soak=yes
if [ "${1:-}" = "--no-soak" ]; then
    soak=no
    shift
fi
seconds="${1:-60}"
targets=(setup_cfg vomp_dat vomp_sav play)

"$root/scripts/install-dependencies.sh"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVOMP_FUZZ=ON -DVOMP_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets --parallel "$jobs" >/dev/null

# The targets work in a folder of their own, so every path they get is
# absolute. Its files are synced on every save: in memory that costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
pids=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings"
    "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -dict="$root/tests/fuzz/$target.dict" -artifact_prefix="$findings/" \
        "$corpus" "$root/tests/fuzz/corpus/$target" >"$build/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for index in "${!targets[@]}"; do
    target="${targets[$index]}"
    status=0
    wait "${pids[$index]}" || status=$?
    executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")"
    found=0
    for input in "$build/findings/$target"/*; do
        [ -f "$input" ] || continue
        found=$((found + 1))
        echo "$build/tests/fuzz/fuzz_$target $input" >"$input.reproduce"
        echo "finding of $target: $input"
        echo "  reproduce with: $build/tests/fuzz/fuzz_$target $input"
    done
    echo "fuzz_$target: ${executed:-0} inputs in ${seconds} s, $found findings (log: ${build#"$root"/}/$target.log)"
    if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
        failed=1
        [ "$found" -ne 0 ] || tail -n 30 "$build/$target.log"
    fi
done

if [ "$soak" = yes ]; then
    test_build="$root/build/test"
    cmake -S "$root" -B "$test_build" -DCMAKE_BUILD_TYPE=Debug -DVOMP_SANITIZE=ON >/dev/null
    cmake --build "$test_build" --target unit_tests --parallel "$jobs" >/dev/null
    if ! VOMP_SOAK_GAMES="${VOMP_SOAK_GAMES:-300}" VOMP_SOAK_KEYS="${VOMP_SOAK_KEYS:-3000}" \
        "$test_build/tests/unit_tests" --gtest_filter='Soak.*' --gtest_brief=1; then
        echo "the soak failed; reproduce with: VOMP_SOAK_GAMES=${VOMP_SOAK_GAMES:-300}" \
            "VOMP_SOAK_KEYS=${VOMP_SOAK_KEYS:-3000} $test_build/tests/unit_tests --gtest_filter='Soak.*'"
        failed=1
    fi
fi

exit "$failed"
