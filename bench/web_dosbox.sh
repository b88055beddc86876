#!/usr/bin/env bash
# Puts together the page of a web DOSBox for the browser benchmark in
# build/web-dosbox/page: js-dos's emulator cores from npm (the `emulators`
# package, pinned; its DOSBox compiled to wasm) beside our own page
# (bench/web-dosbox/index.html), which starts it to its own prompt with no
# drive and no program. Nothing is fetched by the page from anywhere but
# the folder. Prints the folder; quick when it is already there.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="$root/build/web-dosbox"
version=8.4.2

if [ "$(cat "$folder/.emulators-version" 2>/dev/null)" != "$version" ]; then
    mkdir -p "$folder"
    npm install --prefix "$folder" --no-save --no-audit --no-fund --ignore-scripts "emulators@$version" >/dev/null
    echo "$version" > "$folder/.emulators-version"
fi
dist="$folder/node_modules/emulators/dist"
rm -rf "$folder/page"
mkdir -p "$folder/page"
cp "$root/bench/web-dosbox/index.html" "$dist/emulators.js" "$dist/wdosbox.js" "$dist/wdosbox.wasm" "$folder/page/"
echo "$folder/page"
