#!/usr/bin/env bash
# Runs the browser test (web_test.mjs) against the built page in PAGE_DIR
# (the first argument): Debian's chromium, headless, driven by a pinned
# puppeteer-core installed into build/web-test, which never downloads a
# browser of its own.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
modules="$root/build/web-test"
puppeteer_version=24.9.0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing: chromium"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends chromium
fi
if [ "$(cat "$modules/.puppeteer-version" 2>/dev/null)" != "$puppeteer_version" ]; then
    mkdir -p "$modules"
    PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$modules" --no-save --no-audit --no-fund --ignore-scripts \
        "puppeteer-core@$puppeteer_version" >/dev/null
    echo "$puppeteer_version" > "$modules/.puppeteer-version"
fi
# The test imports puppeteer-core from the build folder.
ln -sfn "$modules/node_modules" "$here/node_modules"
PAGE_DIR="$1" node --test "$here/web_test.mjs"
