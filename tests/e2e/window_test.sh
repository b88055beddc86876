# vomp in a window of its own on a virtual X display (Xvfb): the intro and
# the main menu in the VGA's colours and Unifont's dots, keys typed in the
# window reaching the game, a window at rest that sleeps, Esc and Ctrl-C.
# Without a display the program says so in one line and exits with 69.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

for tool in Xvfb xdotool import python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
[ -r /usr/share/unifont/unifont.hex ] || { echo "FAIL: the unifont package is not installed" >&2; exit 1; }
picture_check="$(dirname "$E2E_LIB")/window_picture.py"

e2e_begin
e2e_put_game_files
e2e_write_setup_cfg 112

window_fail() {
    echo "FAIL ($E2E_TEST_NAME): $*" >&2
    echo "--- standard error of the program:" >&2
    cat "$E2E_DIR/stderr" >&2 2>/dev/null || true
    exit 1
}

# A display of 1920x1440; its process and the game's go with the test.
x_server=""
game=""
stop_processes() {
    [ -z "$game" ] || kill "$game" 2>/dev/null || true
    [ -z "$x_server" ] || kill "$x_server" 2>/dev/null || true
    e2e_cleanup
}
trap stop_processes EXIT
Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp 3>"$E2E_DIR/display" 2>"$E2E_DIR/xvfb.log" &
x_server=$!
e2e_eventually test -s "$E2E_DIR/display" || window_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
export DISPLAY=":$(cat "$E2E_DIR/display")"
# SDL unloads libdbus, the D-Bus library that it loaded, while libdbus still
# keeps an allocation of its own; a build with the leak checker would count it.
printf 'leak:libdbus-1.so\n' >"$E2E_DIR/leaks.supp"
export LSAN_OPTIONS="suppressions=$E2E_DIR/leaks.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Starts vomp in the window and finds the window; $window is its X id.
start_game() {
    rm -f "$E2E_DIR/exit_code"
    (
        cd "$E2E_DIR"
        code=0
        VOMP_DISPLAY=window "$VOMP" 2>"$E2E_DIR/stderr" || code=$?
        echo "$code" >"$E2E_DIR/exit_code.part" && mv "$E2E_DIR/exit_code.part" "$E2E_DIR/exit_code"
    ) &
    e2e_eventually pgrep -P $! -x vomp >/dev/null || window_fail "vomp did not start"
    game=$(pgrep -P $! -x vomp)
    window=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name '^VOMP$' | head -n 1)
    [ -n "$window" ] || window_fail "no window titled VOMP appeared"
    xdotool windowfocus --sync "$window"
}

# Whether the window shows `text` at column, row in these colours.
window_shows() {
    # import waits for a click when the window is gone: never for long.
    timeout 10 import -window "$window" -depth 8 "$E2E_DIR/shot.ppm" 2>/dev/null &&
        python3 "$picture_check" "$E2E_DIR/shot.ppm" "$@" >"$E2E_DIR/picture.log"
}

window_wait_for() {
    e2e_eventually window_shows "$@" ||
        window_fail "the window did not show \"$3\" at column $1, row $2 in $4 on $5: $(cat "$E2E_DIR/picture.log")"
}

keys() { xdotool key --clearmodifiers "$@"; }

game_exit_code() {
    e2e_eventually test -e "$E2E_DIR/exit_code" || window_fail "vomp did not end within ${E2E_TIMEOUT}s"
    cat "$E2E_DIR/exit_code"
}

# --- the intro and the main menu, ended by Esc
start_game
geometry=$(xdotool getwindowgeometry "$window" | grep Geometry)
[ "$geometry" = "  Geometry: 1440x1080" ] || window_fail "the first size on a 1920x1440 desktop was $geometry"
window_wait_for 30 20 "pReZEnTz:" AA5500 000000
keys x
sleep 0.7
keys space
# A window of another shape: the picture in its middle, black around it.
xdotool windowsize --sync "$window" 1000 1000
window_wait_for 26 6 "╔═════════════════════╗" FFFFFF 0000AA
window_wait_for 26 7 "║ 1.Aloita peli!      ║" FFFFFF 0000AA
window_wait_for 26 12 "╚═════════════════════╝" FFFFFF 0000AA
window_wait_for 23 24 "No, Kuolevainen...tee valintasi?!?" 5555FF 000000
keys Escape
code=$(game_exit_code)
[ "$code" = 0 ] || window_fail "Esc at the main menu ended with $code, not 0"
[ ! -s "$E2E_DIR/stderr" ] || window_fail "standard error was not empty"

# --- a new game: the names typed in the window, the status screen at rest
start_game
window_wait_for 30 20 "pReZEnTz:" AA5500 000000
keys x
sleep 0.7
keys 1
window_wait_for 2 5 "Anna nimesi: " FFFFFF 000000
xdotool type --delay 30 "Tauno"
keys Return
xdotool type --delay 30 "Ruoste"
keys Return
window_wait_for 30 1 "Ruoste-Valikko." FFFFFF 0000AA

# Ten seconds at rest: the window sleeps between the blinks of the cursor.
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
before=$(cpu_ticks)
sleep 10
used=$(($(cpu_ticks) - before))
[ "$((used * 100))" -lt "$((ticks_per_second * 10 * 20))" ] ||
    window_fail "at rest the window used $used ticks of $((ticks_per_second * 10)) in ten seconds"

keys ctrl+c
code=$(game_exit_code)
[ "$code" = 130 ] || window_fail "Ctrl-C ended with $code, not 130"

# --- no display: one line, and the code the launcher knows
for program in "$VOMP" "$SETUP"; do
    set +e
    (cd "$E2E_DIR" && env -u DISPLAY -u WAYLAND_DISPLAY VOMP_DISPLAY=window "$program" 2>"$E2E_DIR/stderr" </dev/null)
    code=$?
    set -e
    [ "$code" = 69 ] || window_fail "without a display ${program##*/} ended with $code, not 69"
    [ "$(wc -l <"$E2E_DIR/stderr")" = 1 ] && grep -q "^${program##*/}: cannot open a window: " "$E2E_DIR/stderr" ||
        window_fail "without a display ${program##*/} wrote: $(cat "$E2E_DIR/stderr")"
done
e2e_pass
