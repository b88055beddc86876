# vomp in a window of its own on a virtual X display (Xvfb) without a window
# manager: the intro and the main menu in the VGA's colours and font, at any
# size and in and out of full screen, keys typed in the window reaching the
# game, a window at rest that sleeps, the last screen kept until a key, the
# desktop's close button asking during a game and ending at once elsewhere,
# Ctrl-C. Without a display or a usable font the program says so in one line
# and exits with 69.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

for tool in Xvfb xdotool import python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done
[ -r /usr/share/vgabios/vgabios.bin ] || { echo "FAIL: the vgabios package is not installed" >&2; exit 1; }
picture_check="$(dirname "$E2E_LIB")/window_picture.py"
close_request="$(dirname "$E2E_LIB")/window_close.py"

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
# With "asking": SDL draws the question's box in a child forked from a
# thread, where the leak checker of a sanitizer build cannot work, so
# that run goes without it.
start_game() {
    local sanitizer_options="${ASAN_OPTIONS:-}"
    [ "${1:-}" != asking ] || sanitizer_options="${sanitizer_options:+$sanitizer_options:}detect_leaks=0"
    rm -f "$E2E_DIR/exit_code"
    (
        cd "$E2E_DIR"
        code=0
        ASAN_OPTIONS="$sanitizer_options" VOMP_DISPLAY=window "$VOMP" 2>"$E2E_DIR/stderr" || code=$?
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

game_running() { [ ! -e "$E2E_DIR/exit_code" ] && kill -0 "$game" 2>/dev/null; }

# The box of the desktop's own that the game opens (its title is VOMP too).
question_box() {
    xwininfo -root -children | awk -v game="$(printf '0x%x' "$window")" '/"VOMP"/ && $1 != game {print $1}'
}

box_shown() { [ -n "$(question_box)" ]; }
box_gone() { [ -z "$(question_box)" ]; }

menu_is_whole() {
    window_wait_for 26 6 "╔═════════════════════╗" FFFFFF 0000AA
    window_wait_for 26 7 "║ 1.Aloita peli!      ║" FFFFFF 0000AA
    window_wait_for 26 12 "╚═════════════════════╝" FFFFFF 0000AA
    window_wait_for 23 24 "No, Kuolevainen...tee valintasi?!?" 5555FF 000000
}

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
menu_is_whole
# Full screen and back, twice, with no window manager to grant it: the
# picture keeps filling the window that there is.
for switch in on off on off; do
    keys alt+Return
    sleep 0.5
    menu_is_whole
done
# Esc: the thank-you line stays until a key.
keys Escape
window_wait_for 1 1 "Kiitos käynnistä ja tervetuloa uudelleen." any 000000
sleep 1
game_running || window_fail "the window closed with the thank-you line"
keys x
code=$(game_exit_code)
[ "$code" = 0 ] || window_fail "Esc at the main menu ended with $code, not 0"
[ ! -s "$E2E_DIR/stderr" ] || window_fail "standard error was not empty"

# --- the close button outside a game ends the program at once
start_game
window_wait_for 30 20 "pReZEnTz:" AA5500 000000
python3 "$close_request" "$window"
code=$(game_exit_code)
[ "$code" = 130 ] || window_fail "a close at the intro ended with $code, not 130"

# --- a new game: the names typed in the window, the status screen at rest
start_game asking
window_wait_for 30 20 "pReZEnTz:" AA5500 000000
keys x
sleep 0.7
keys 1
window_wait_for 2 5 "Anna nimesi: " FFFFFF 000000
# A close during a game asks; "go on" (Esc in the box) keeps the game.
python3 "$close_request" "$window"
e2e_eventually box_shown || window_fail "a close during a game asked nothing"
game_running || window_fail "a close during a game ended it"
xdotool windowfocus --sync "$(question_box)"
keys Escape
e2e_eventually box_gone || window_fail "the question stayed after Esc"
game_running || window_fail "\"go on\" ended the game"
xdotool windowfocus --sync "$window"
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

# A second close while the question is up ends the program, the box with it.
python3 "$close_request" "$window"
e2e_eventually box_shown || window_fail "a close at the status screen asked nothing"
python3 "$close_request" "$window"
code=$(game_exit_code)
[ "$code" = 130 ] || window_fail "a second close ended with $code, not 130"
e2e_eventually box_gone || window_fail "the question outlived the program"

# --- Ctrl-C during a game ends it at once, without asking
start_game
window_wait_for 30 20 "pReZEnTz:" AA5500 000000
keys x
sleep 0.7
keys 1
window_wait_for 2 5 "Anna nimesi: " FFFFFF 000000
keys ctrl+c
code=$(game_exit_code)
[ "$code" = 130 ] || window_fail "Ctrl-C ended with $code, not 130"
[ -z "$(question_box)" ] || window_fail "Ctrl-C asked a question"

# --- the sound chooser opens where VOMP_WINDOW_PLACE says and tells at its
# end where it was, as the launcher passes it on to the game
(
    cd "$E2E_DIR"
    VOMP_DISPLAY=window VOMP_WINDOW_PLACE=100,50,800,600,0 VOMP_WINDOW_REPORT=3 "$SETUP" \
        3>"$E2E_DIR/place" 2>"$E2E_DIR/stderr" || echo "$?" >"$E2E_DIR/setup_failed"
) &
chooser=$!
window=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name '^VOMP$' | head -n 1)
[ -n "$window" ] || window_fail "the sound chooser showed no window"
placed=$(xdotool getwindowgeometry "$window" | tr -s ' ' | tr '\n' ' ')
[[ "$placed" == *"Position: 100,50 "*"Geometry: 800x600 "* ]] || window_fail "the chooser's window was at $placed"
xdotool windowfocus --sync "$window"
keys 1
xdotool type --delay 30 "ei"
keys Return
wait "$chooser"
[ ! -e "$E2E_DIR/setup_failed" ] || window_fail "the chooser ended with $(cat "$E2E_DIR/setup_failed")"
[ "$(cat "$E2E_DIR/place")" = "100,50,800,600,0" ] || window_fail "the chooser reported \"$(cat "$E2E_DIR/place")\""

# --- a font file that is empty or cut short is no font
: >"$E2E_DIR/empty.bin"
head -c 12000 /usr/share/vgabios/vgabios.bin >"$E2E_DIR/truncated.bin"
for font in "$E2E_DIR/empty.bin" "$E2E_DIR/truncated.bin"; do
    set +e
    (cd "$E2E_DIR" && VOMP_FONT="$font" VOMP_DISPLAY=window "$VOMP" 2>"$E2E_DIR/stderr" </dev/null)
    code=$?
    set -e
    [ "$code" = 69 ] || window_fail "with the font ${font##*/} vomp ended with $code, not 69"
    [ "$(cat "$E2E_DIR/stderr")" = "vomp: cannot open a window: the font $font is missing, broken or lacks glyphs" ] ||
        window_fail "with the font ${font##*/} vomp wrote: $(cat "$E2E_DIR/stderr")"
done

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
