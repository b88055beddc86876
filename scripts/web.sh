#!/usr/bin/env bash
# Builds the game for web browsers into build/web/, a static folder that any
# file host serves as it is: index.html, the program (vomp.js, vomp.wasm)
# and its data (vomp.data). Installs what it needs from Debian (emscripten,
# libxmp's source, which it builds for the web once into build/web-libxmp).
# Quick when nothing changed.
#
#   scripts/web.sh                 build
#   scripts/web.sh --serve [PORT]  build if needed, then serve build/web on
#                                  127.0.0.1 (default port 8000)
#   scripts/web.sh --test          build, then run the browser test in
#                                  Debian's chromium, headless
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
page="$build/web"
libxmp="$build/web-libxmp"
tools="$build/web-tools"
wasm="$build/web-wasm"

action=build
port=8000
case "${1:-}" in
    "") ;;
    --serve) action=serve; port="${2:-8000}" ;;
    --test) action=test ;;
    *) echo "usage: scripts/web.sh [--serve [PORT] | --test]" >&2; exit 2 ;;
esac

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
install_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

"$root/scripts/install-dependencies.sh"
install_packages emscripten dpkg-dev xz-utils python3
# Emscripten runs its tools in node, which looks for Debian's modules only here.
export NODE_PATH=/usr/share/nodejs

# libxmp from Debian's source package, through a source list of our own so
# that the system's apt configuration stays as it is; made again when its
# recipe changes.
libxmp_recipe="libxmp 4.5.0: the MOD loader only, no depackers, no ProWizard, -Oz"
if [ "$(cat "$libxmp/install/recipe" 2>/dev/null)" != "$libxmp_recipe" ]; then
    echo "Building libxmp for the web"
    rm -rf "$libxmp"
    mkdir -p "$libxmp/lists/partial" "$libxmp/source"
    # The source twin of the system's own Debian archive for the release.
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    archive="$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
        awk -v release="$codename" '$2 == release { print $1; exit }')"
    [ -n "$archive" ] || { echo "web.sh: no Debian archive for $codename in apt's sources" >&2; exit 1; }
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $codename main" \
        > "$libxmp/sources.list"
    apt_options=(-o "Dir::Etc::SourceList=$libxmp/sources.list" -o Dir::Etc::SourceParts=/dev/null
                 -o "Dir::State::Lists=$libxmp/lists" -o APT::Sandbox::User=root -qq)
    apt-get "${apt_options[@]}" update
    (cd "$libxmp/source" && apt-get "${apt_options[@]}" source libxmp >/dev/null)
    source_tree="$(find "$libxmp/source" -maxdepth 1 -type d -name 'libxmp-*' | head -n 1)"
    # The page plays only its own module, a ProTracker MOD: its loader is
    # the one in the format list, so that the others are left out of the
    # program; and no depackers, no ProWizard.
    python3 - "$source_tree/src/format.c" <<'EOF'
import re, sys
path = sys.argv[1]
text, found = re.subn(r"(format_loaders\[NUM_FORMATS \+ 2\] = \{).*?(\n\};)", r"\1\n\t&libxmp_loader_mod,\n\tNULL\2",
                      open(path).read(), count=1, flags=re.S)
if found != 1:
    sys.exit("web.sh: no format list in " + path)
open(path, "w").write(text)
EOF
    (cd "$source_tree" &&
        emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$libxmp/install" \
            --disable-shared --enable-static --disable-depackers --disable-prowizard CFLAGS=-Oz >/dev/null &&
        emmake make -j4 >/dev/null && make install >/dev/null)
    echo "$libxmp_recipe" > "$libxmp/install/recipe"
fi

# The music module, the screen's glyphs and the English catalogue, made by
# the native tools.
cmake -S "$root" -B "$tools" -DCMAKE_BUILD_TYPE=Release -DVOMP_TESTS=OFF >/dev/null
cmake --build "$tools" --parallel 4 --target music_module screen_font language >/dev/null

emcmake cmake -S "$root/web" -B "$wasm" -DCMAKE_BUILD_TYPE=Release -DVOMP_XMP_DIR="$libxmp/install" \
    -DVOMP_TOOLS_DIR="$tools" -DVOMP_WEB_OUTPUT="$page" >/dev/null
cmake --build "$wasm" --parallel 4 > "$wasm/build.log" 2>&1 ||
    { grep -v -E '^\[ *[0-9]+%\]' "$wasm/build.log" >&2; echo "web.sh: the build failed" >&2; exit 1; }

case "$action" in
    serve)
        echo "Open http://127.0.0.1:$port/ (Ctrl-C stops the server)"
        exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
        ;;
    test)
        exec bash "$root/tests/web/web_test.sh" "$page"
        ;;
esac
