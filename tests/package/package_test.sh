# Builds the Debian package from a release build of its own and checks it:
# the files and control fields, lintian, the desktop entry and the AppStream
# data, the installed layout, and the game started from the unpacked
# package as a player starts it, in tmux: the sound chooser on the first
# start, then the intro; straight to the intro on the second; and a folder
# from the DOS days with its saved game.
#
# Usage: tests/package/package_test.sh SOURCE_FOLDER BUILD_FOLDER
set -euo pipefail

source_folder=$(cd "$1" && pwd)
mkdir -p "$2"
build=$(cd "$2" && pwd)
here="$source_folder/tests/package"
export E2E_LIB="$source_folder/tests/e2e/lib.sh"
source "$E2E_LIB"
E2E_TEST_NAME=package_test

say() { echo "package: $*"; }
check_fail() { echo "FAIL (package_test): $*" >&2; exit 1; }

# Runs a step with its output in a log that is shown only when it fails.
quietly() {
    "$@" >"$build/step.log" 2>&1 || { cat "$build/step.log" >&2; check_fail "$* failed"; }
}

say "release build in $build"
# The compiler and linker hardening that Debian builds its packages with.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
quietly cmake -S "$source_folder" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVOMP_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
quietly cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/vomp_*.deb
(cd "$build" && quietly cpack -G DEB)
architecture=$(dpkg --print-architecture)
deb="$build/vomp_1.0.0_${architecture}.deb"
[ -f "$deb" ] || check_fail "cpack made no $deb"

say "files and control fields of ${deb##*/}"
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
[ "$listed" = "$(sort "$here/layout.txt")" ] ||
    check_fail "the package holds other files than tests/package/layout.txt:"$'\n'"$listed"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vomp ] && [ "$(field Version)" = 1.0.0 ] && [ "$(field Section)" = games ] &&
    [ "$(field Architecture)" = "$architecture" ] || check_fail "wrong control fields: $(dpkg-deb -f "$deb")"
depends=$(field Depends)
for dependency in libc6 libncursesw6 libsdl2-2.0-0 libxmp4 vgabios; do
    grep -qE "(^|, )$dependency( |,|$)" <<<"$depends" || check_fail "Depends lacks $dependency: $depends"
done
grep -qE "(^|, )xterm( |,|$)" <<<"$(field Suggests)" ||
    check_fail "Suggests lacks xterm, which the desktop entry's terminal action opens: $(field Suggests)"
description=$(field Description)
[ "$(head -n 1 <<<"$description")" = "band-management game in Finnish, in text mode" ] &&
    grep -q "suomenkielinen bändinhallintapeli" <<<"$description" ||
    check_fail "the Description is not in English and Finnish: $description"

say "lintian (errors fail; warnings are listed)"
lintian_output=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) ||
    { echo "$lintian_output" >&2; check_fail "lintian reports errors"; }
grep -v "running with root privileges" <<<"$lintian_output" | sed 's/^/  /' || true

stage=$(mktemp -d "${TMPDIR:-/tmp}/vomp-stage.XXXXXX")
trap 'rm -rf "$stage"; e2e_cleanup' EXIT
say "cmake --install with DESTDIR"
DESTDIR="$stage" quietly cmake --install "$build" --prefix /usr
installed=$(cd "$stage" && find . ! -type d | sed 's/^\.\///' | sort)
[ "$installed" = "$(sort "$here/layout.txt")" ] ||
    check_fail "the installed tree holds other files than tests/package/layout.txt:"$'\n'"$installed"
desktop-file-validate "$stage/usr/share/applications/vomp.desktop" || check_fail "desktop-file-validate"
appstreamcli validate --no-net "$stage/usr/share/metainfo/vomp.metainfo.xml" >"$build/step.log" 2>&1 ||
    { cat "$build/step.log" >&2; check_fail "appstreamcli validate"; }
[ "$("$stage/usr/games/vomp" --version)" = "vomp 1.0.0" ] || check_fail "vomp --version"
"$stage/usr/games/vomp" --help | grep -q -- "--folder DIR" || check_fail "vomp --help"
"$stage/usr/games/vomp-setup" --help | grep -q -- "--terminal" || check_fail "vomp-setup --help"

say "the unpacked package, played from / with a fresh HOME"
e2e_begin
E2E_TIMEOUT=15
dpkg-deb -x "$deb" "$E2E_DIR/root"
home="$E2E_DIR/home"
mkdir "$home"
folder="$home/.local/share/vomp"
play() { e2e_start env -C / -u XDG_DATA_HOME -u VOMP_DISPLAY HOME="$home" "$E2E_DIR/root/usr/games/vomp" "$@"; }
restart() {
    e2e_tmux kill-server 2>/dev/null || true
    rm -f "$E2E_DIR/exit_code" "$E2E_DIR/pid" "$E2E_DIR/stderr" "$E2E_DIR/stty"
    play "$@"
}

play
e2e_wait_for_text_at 26 1 "Kolvaro setup!!!"
e2e_send_keys 1
e2e_wait_for_text_at 1 11 "Onko sinulla hiirtä?"
e2e_type "ei"
e2e_send_keys Enter
e2e_quit_at_main_menu
[ "$(cd "$folder" && ls)" = $'setup.cfg\nvomp.cfg\nvomp.dat' ] || e2e_fail "the game folder holds: $(ls -A "$folder")"
[ "$(cat "$folder/setup.cfg")" = $'112\r' ] || e2e_fail "setup.cfg does not hold the choice 112"
cmp -s "$folder/vomp.cfg" "$E2E_DIR/root/usr/share/games/vomp/vomp.cfg" || e2e_fail "vomp.cfg is not the installed one"

restart
e2e_quit_at_main_menu

# A folder from the DOS days: its saved game loads with its figures.
cp -r "$here/dos-folder" "$E2E_DIR/dos"
at_status_screen() { e2e_shows_at 30 1 "Räyhä-Valikko."; }
for attempt in 1 2 3 4 5; do
    restart --folder "$E2E_DIR/dos"
    e2e_reach_intro_animation
    e2e_send_keys 2
    e2e_wait_for_text_at 1 6 "Valmis."
    e2e_send_keys Space
    # The first pass may bring the random day off; then the folder is played again.
    e2e_eventually e2e_shows_at 30 1 "Räyhä-" || e2e_fail "the saved game did not resume"
    at_status_screen && break
    [ "$attempt" -lt 5 ] || e2e_fail "every resumed game began with a day off"
done
e2e_assert_text_at 3 3 "Rahaa:54321mk."
e2e_assert_text_at 3 4 "Päivä:123"
e2e_send_keys P
e2e_wait_for_text_at 25 25 "Oletko ihan varma?(K/E)"
e2e_send_keys K
e2e_wait_for_text_at 20 25 "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"
e2e_send_keys E
e2e_assert_exit_code 0
cmp -s "$E2E_DIR/dos/vomp.sav" "$here/dos-folder/vomp.sav" || e2e_fail "vomp.sav changed without a save"
[ ! -e "$home/.local/share/vomp/vomp.sav" ] || e2e_fail "the default folder was played instead"
say "PASS"
