# Helpers for end-to-end tests: the real programs in a real terminal, a tmux
# pane of exactly 80x25. Source this file, then:
#
#   e2e_begin                          # private tmux server, fresh folder $E2E_DIR
#   e2e_put_game_files                 # vomp.dat and vomp.cfg into the folder
#   e2e_write_setup_cfg 112            # setup.cfg holding "112" and CR LF
#   e2e_start "$VOMP"                  # runs the program in the pane
#   e2e_wait_for_text "pReZEnTz:"
#   e2e_assert_text_at 30 20 "pReZEnTz:"
#   e2e_send_keys Escape               # tmux key names; e2e_type for text
#   e2e_assert_exit_code 0
#   e2e_assert_terminal_sane
#   e2e_pass
#
# or, for a test that begins at vomp's main menu, e2e_start_vomp_at_main_menu.
#
# Columns and rows count from 1, as on the console. Every failure prints what
# was expected and the screen as it stands, and ends the test with status 1.
# The environment gives VOMP, SETUP, VOMP_MODULE and VOMP_DATA.

set -euo pipefail

export LC_ALL=C.UTF-8

E2E_TIMEOUT=${E2E_TIMEOUT:-10}  # seconds that a wait may take
E2E_TERM=${E2E_TERM:-tmux-256color}
E2E_TEST_NAME=$(basename "$0" .sh)

# The server's socket lives in the test's folder, and goes with it.
e2e_tmux() { tmux -S "${E2E_DIR:-}/.tmux.socket" "$@"; }

e2e_cleanup() {
    [ -n "${E2E_DIR:-}" ] || return 0
    e2e_tmux kill-server 2>/dev/null || true
    rm -rf "$E2E_DIR"
}

# The test's own tmux server and an empty folder, both removed on exit.
e2e_begin() {
    [ -n "${E2E_DIR:-}" ] && e2e_cleanup
    command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vomp-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    cat >"$E2E_DIR/.tmux.conf" <<EOF
set -g status off
set -s escape-time 0
set -g default-terminal "$E2E_TERM"
set -g history-limit 0
EOF
}

e2e_put_game_files() {
    cp "$VOMP_DATA" "$E2E_DIR/vomp.dat"
    cp "$VOMP_MODULE" "$E2E_DIR/vomp.cfg"
}

# setup.cfg as setup writes it: the number, carriage return, line feed.
e2e_write_setup_cfg() { printf '%s\r\n' "$1" >"$E2E_DIR/setup.cfg"; }

# Starts `program arguments...` in the folder, in a pane of 80x25, below a
# line "$ program" as a shell would have left it. The wrapper records the
# program's process id (pid), its standard error (stderr), the terminal's
# modes after it ended (stty) and its exit code (exit_code, written last),
# then keeps the pane open so that the screen it left can still be read.
e2e_start() {
    cat >"$E2E_DIR/.run" <<'EOF'
dir=$1
shift
cd "$dir"
printf '$ %s\n' "${1##*/}"
sh -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" "$@" 2>"$dir/stderr"
code=$?
stty -a >"$dir/stty" 2>&1
echo "$code" >"$dir/exit_code.part" && mv "$dir/exit_code.part" "$dir/exit_code"
exec sleep 100000
EOF
    e2e_tmux -f "$E2E_DIR/.tmux.conf" new-session -d -x 80 -y 25 -c "$E2E_DIR" \
        bash "$E2E_DIR/.run" "$E2E_DIR" "$@"
}

# From vomp's start to its intro's running star animation (the first dot,
# code 249, on the screen): the next key ends the intro and is the main
# menu's first choice.
e2e_reach_intro_animation() {
    e2e_wait_for_text_at 30 20 "pReZEnTz:"
    e2e_send_keys x
    e2e_eventually e2e_screen_holds "∙" || e2e_fail "the star animation did not start"
}

# vomp in a fresh folder with its files and no sound, through the intro to
# the main menu, which waits for its key.
e2e_start_vomp_at_main_menu() {
    e2e_begin
    e2e_put_game_files
    e2e_write_setup_cfg 112
    e2e_start "$VOMP"
    e2e_reach_intro_animation
    e2e_send_keys Space
    e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
}

# From vomp's start through the intro to the main menu, which Esc leaves:
# the program ends normally and says nothing on standard error.
e2e_quit_at_main_menu() {
    e2e_reach_intro_animation
    e2e_send_keys Space
    e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
    e2e_send_keys Escape
    e2e_assert_exit_code 0
    e2e_assert_stderr ""
}

# Key 1 pressed at the main menu (or during the intro's animation) and the
# player's and the band's names typed at their prompts.
e2e_start_new_game() {
    e2e_send_keys 1
    e2e_wait_for_text_at 2 5 "Anna nimesi: "
    e2e_type "$1"
    e2e_send_keys Enter
    e2e_wait_for_text_at 2 6 "Minkä nimen annat bändillesi? "
    e2e_type "$2"
    e2e_send_keys Enter
}

# Keys by tmux's names (Escape, Enter, Up, C-c, 1, ...), one after another.
e2e_send_keys() { e2e_tmux send-keys "$@"; }
# Text typed as it stands.
e2e_type() { e2e_tmux send-keys -l "$1"; }

# The whole screen, 25 lines; e2e_screen_with_colors keeps the escape
# sequences of the colours and attributes.
e2e_screen() { e2e_tmux capture-pane -p; }
e2e_screen_with_colors() { e2e_tmux capture-pane -p -e; }

# One row (1 to 25), padded with blanks to 80 characters.
e2e_row() {
    local line
    line=$(e2e_tmux capture-pane -p -S "$(($1 - 1))" -E "$(($1 - 1))")
    printf '%-80s' "$line"
}

# The `length` characters from column, row.
e2e_text_at() {
    local line
    line=$(e2e_row "$2")
    printf '%s' "${line:$(($1 - 1)):$3}"
}

e2e_fail() {
    echo "FAIL ($E2E_TEST_NAME): $*" >&2
    echo "--- the screen:" >&2
    e2e_screen >&2 2>/dev/null || true
    echo "--- standard error of the program:" >&2
    cat "$E2E_DIR/stderr" >&2 2>/dev/null || true
    exit 1
}

e2e_pass() { echo "PASS ($E2E_TEST_NAME)"; }

# Runs `condition...` until it succeeds or E2E_TIMEOUT seconds pass.
e2e_eventually() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

e2e_screen_holds() { grep -qF -- "$1" <<<"$(e2e_screen)"; }
e2e_shows_at() { [ "$(e2e_text_at "$1" "$2" "${#3}")" = "$3" ]; }

e2e_wait_for_text() {
    e2e_eventually e2e_screen_holds "$1" || e2e_fail "\"$1\" did not appear within ${E2E_TIMEOUT}s"
}

# Waits until `text` stands at column, row.
e2e_wait_for_text_at() {
    e2e_eventually e2e_shows_at "$1" "$2" "$3" ||
        e2e_fail "\"$3\" did not appear at column $1, row $2 within ${E2E_TIMEOUT}s"
}

e2e_assert_text_at() {
    local found
    found=$(e2e_text_at "$1" "$2" "${#3}")
    [ "$found" = "$3" ] || e2e_fail "expected \"$3\" at column $1, row $2, found \"$found\""
}

e2e_program_ended() { [ -e "$E2E_DIR/exit_code" ]; }

# The exit code of the program, once it has ended.
e2e_wait_for_exit() {
    e2e_eventually e2e_program_ended || e2e_fail "the program did not end within ${E2E_TIMEOUT}s"
    cat "$E2E_DIR/exit_code"
}

e2e_assert_exit_code() {
    local code
    code=$(e2e_wait_for_exit)
    [ "$code" = "$1" ] || e2e_fail "expected exit code $1, got $code"
}

e2e_program_pid() { cat "$E2E_DIR/pid"; }

# The standard error that the program wrote, exactly: the line given, or
# nothing at all for "".
e2e_assert_stderr() {
    local expected="_" found
    [ -z "$1" ] || expected=$(printf '%s\n_' "$1")
    found=$(cat "$E2E_DIR/stderr"; printf _)
    [ "$found" = "$expected" ] || e2e_fail "expected standard error \"$1\", got \"${found%_}\""
}

# After the program ended: line editing, echo and flow control on, the
# cursor visible, the cursor keys and the keypad back in their normal mode,
# the normal screen.
e2e_assert_terminal_sane() {
    e2e_wait_for_exit >/dev/null
    local modes flags
    modes=$(cat "$E2E_DIR/stty")
    for mode in icanon echo isig icrnl onlcr ixon; do
        grep -qE "(^| )$mode( |$)" <<<"$modes" || e2e_fail "the terminal was left with -$mode: $modes"
    done
    flags=$(e2e_tmux display-message -p \
        'cursor #{cursor_flag} keypad-cursor #{keypad_cursor_flag} keypad #{keypad_flag} alternate #{alternate_on}')
    [ "$flags" = "cursor 1 keypad-cursor 0 keypad 0 alternate 0" ] || e2e_fail "the terminal was left with $flags"
}

# The colours and attributes of the cell at column, row as the terminal
# shows them: foreground and background as SGR numbers (39 and 49 are the
# terminal's own defaults, "38;5;130" a 256-colour entry, "38;2;170;85;0"
# RGB), then " bold" and " blink" when set; for example "97 44" for white on
# blue, "31 40 bold" for light red on an 8-colour terminal.
e2e_style_at() {
    local line foreground=39 background=49 bold="" blink="" cell=0 index=0 parameters code codes next colour
    line=$(e2e_tmux capture-pane -p -e -S "$(($2 - 1))" -E "$(($2 - 1))")
    while [ "$index" -lt "${#line}" ]; do
        if [ "${line:index:2}" = $'\e[' ]; then
            parameters=${line:index+2}
            parameters=${parameters%%m*}
            index=$((index + 3 + ${#parameters}))
            IFS=';:' read -ra codes <<<"${parameters:-0}"
            for ((next = 0; next < ${#codes[@]}; next++)); do
                code=${codes[next]}
                case $code in
                    38 | 48)
                        # 256-colour "38;5;n" or direct "38;2;r;g;b" (or with
                        # colons and an empty colour space, "38:2::r:g:b")
                        if [ "${codes[next + 1]:-}" = 5 ]; then
                            colour="$code;5;${codes[next + 2]:-}"
                            next=$((next + 2))
                        else
                            [ -n "${codes[next + 2]:-}" ] || next=$((next + 1))
                            colour="$code;2;${codes[next + 2]:-};${codes[next + 3]:-};${codes[next + 4]:-}"
                            next=$((next + 4))
                        fi
                        if [ "$code" = 38 ]; then foreground=$colour; else background=$colour; fi
                        ;;
                    0) foreground=39 background=49 bold="" blink="" ;;
                    1) bold=" bold" ;;
                    22) bold="" ;;
                    5) blink=" blink" ;;
                    25) blink="" ;;
                    3[0-79] | 9[0-7]) foreground=$code ;;
                    4[0-79] | 10[0-7]) background=$code ;;
                esac
            done
            continue
        fi
        cell=$((cell + 1))
        if [ "$cell" -eq "$1" ]; then
            echo "$foreground $background$bold$blink"
            return
        fi
        index=$((index + 1))
    done
    echo "39 49"
}

e2e_assert_style_at() {
    local found
    found=$(e2e_style_at "$1" "$2")
    [ "$found" = "$3" ] || e2e_fail "expected the style \"$3\" at column $1, row $2, found \"$found\""
}

# Changes the size of the pane (columns, rows).
e2e_resize() { e2e_tmux resize-window -x "$1" -y "$2"; }
