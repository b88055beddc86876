# The terminal as a careless or hostile player meets it: the signals that
# end a process, Ctrl-S, a byte that is not UTF-8 in a name, output that is
# no terminal, a dumb terminal, and Ctrl-Z under a shell that does not exec.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

band="B"

at_status_screen() { e2e_shows_at 30 1 "$band-Valikko."; }
at_status_screen_or_day_off() { at_status_screen || e2e_shows_at 30 1 "$band-Vapaa!"; }

# A new game whose player's name is typed as the bytes given (hexadecimal),
# up to its first status screen; a first pass that brings the random day
# off (one in 50) is left, and the program started again.
start_game_at_status_screen() {
    local attempt
    for attempt in 1 2 3 4 5; do
        e2e_start_vomp_at_main_menu
        e2e_send_keys 1
        e2e_wait_for_text_at 2 5 "Anna nimesi: "
        e2e_send_keys -H "$@"
        e2e_send_keys Enter
        e2e_wait_for_text_at 2 6 "Minkä nimen annat bändillesi? "
        e2e_type "$band"
        e2e_send_keys Enter
        e2e_eventually at_status_screen_or_day_off || e2e_fail "neither the status screen nor a day off came"
        at_status_screen && return
    done
    e2e_fail "every new game began with a day off"
}

# The invalid byte is dropped, the letters that came with it kept.
start_game_at_status_screen ff 41 42
e2e_send_keys P
e2e_wait_for_text_at 25 25 "Oletko ihan varma?(K/E)"
e2e_send_keys K
e2e_wait_for_text_at 20 25 "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"
e2e_send_keys K
e2e_wait_for_text_at 1 6 "Valmis."
e2e_send_keys Space
e2e_assert_exit_code 0
[ "$(sed -n 2p "$E2E_DIR/vomp.sav")" = $'AB\r' ] ||
    e2e_fail "the player's name in vomp.sav is $(sed -n 2p "$E2E_DIR/vomp.sav" | od -An -c)"

# Ctrl-\ (SIGQUIT) ends the program as Ctrl-C does, with 128 + 3.
start_game_at_status_screen 41
e2e_send_keys 'C-\'
e2e_assert_exit_code 131
e2e_assert_stderr ""
e2e_assert_terminal_sane

# Signals sent by another program, each ending it with 128 + its number; a
# SIGTRAP takes the way of a crash, which gives the terminal back too.
for ending in USR1 USR2 ALRM XFSZ XCPU TRAP; do
    e2e_start_vomp_at_main_menu
    kill -s "$ending" "$(e2e_program_pid)"
    expected=$((128 + $(kill -l "$ending")))
    [ "$ending" = TRAP ] || e2e_assert_exit_code "$expected"
    [ "$(e2e_wait_for_exit)" != 0 ] || e2e_fail "SIG$ending ended the program with exit code 0"
    e2e_assert_terminal_sane
done

# Ctrl-S is only a key that the menu ignores: the display does not freeze.
e2e_start_vomp_at_main_menu
e2e_send_keys C-s 4
e2e_wait_for_text_at 20 2 "Hall of Fame!!!"
e2e_send_keys x Escape
e2e_assert_exit_code 0
e2e_assert_terminal_sane

# No terminal to draw on: refused, the file left empty. Output to a file is
# refused before anything else, even the missing setup.cfg, is noticed.
for start in "redirected|sh -c 'exec \"\$0\" >out.txt' $VOMP|vomp: the program needs a terminal of 80x25 characters" \
    "dumb|env TERM=dumb $VOMP|vomp: cannot use the terminal type \"dumb\""; do
    IFS='|' read -r name command message <<<"$start"
    e2e_begin
    e2e_put_game_files
    [ "$name" = redirected ] || e2e_write_setup_cfg 112
    eval "e2e_start $command"
    e2e_assert_exit_code 1
    e2e_assert_stderr "$message"
    [ ! -s "$E2E_DIR/out.txt" ] || e2e_fail "$name: the program wrote into its output file"
    e2e_assert_terminal_sane
done

# Ctrl-Z and fg, the program started by a shell that waits for it (and so
# stops at the same Ctrl-Z) and by the shell itself: it comes back with its
# screen drawn anew over the shell's lines, and reads keys.
not_stopped_on_screen() { ! e2e_screen_holds "Stopped"; }
for launch in "sh -c '$VOMP; echo done \$?'" "$VOMP"; do
    e2e_begin
    e2e_put_game_files
    e2e_write_setup_cfg 112
    e2e_tmux -f "$E2E_DIR/.tmux.conf" new-session -d -x 80 -y 25 -c "$E2E_DIR" \
        env PS1='$ ' bash --norc --noprofile -i
    e2e_wait_for_text_at 1 1 '$ '
    e2e_type "$launch"
    e2e_send_keys Enter
    e2e_reach_intro_animation
    e2e_send_keys Space
    e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
    e2e_send_keys C-z
    e2e_wait_for_text "Stopped"
    e2e_type fg
    e2e_send_keys Enter
    e2e_eventually not_stopped_on_screen || e2e_fail "the screen was not drawn anew after fg"
    e2e_assert_text_at 28 4 "Kolvaro-valikko: "
    e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
    e2e_send_keys 3
    e2e_wait_for_text_at 29 1 "KREDITS:"
    e2e_send_keys x Escape
    e2e_wait_for_text "Kiitos käynnistä ja tervetuloa uudelleen."
    e2e_type 'echo "exit code $?"'
    e2e_send_keys Enter
    e2e_wait_for_text "exit code 0"
done

e2e_pass
