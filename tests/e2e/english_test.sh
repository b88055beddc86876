# The English edition in a real terminal: the main menu in English with its
# keys, a new game's status screen and command menu in English, the bank by
# its English key, the quit asked with (Y/N) and the save; then the same
# game resumed by the Finnish edition with the same figures.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

band="Kärpäset"

at_status_screen() { e2e_shows_at 30 1 "$band-Menu."; }
at_a_band_screen() { e2e_shows_at 30 1 "$band-"; }

restart_program() {
    e2e_tmux kill-server 2>/dev/null || true
    rm -f "$E2E_DIR/exit_code" "$E2E_DIR/pid" "$E2E_DIR/stderr" "$E2E_DIR/stty"
    e2e_start "$@"
}

# The numbers of the ten figures, whatever their labels' language.
figures() {
    local row
    for row in $(seq 3 12); do e2e_text_at 3 "$row" 30 | sed 's/^[^:]*://; s/ *$//'; echo; done
}

e2e_begin
e2e_put_game_files
e2e_write_setup_cfg 112

# The first pass of a game may bring the random day off; such a run is left
# and the program started again.
for attempt in 1 2 3 4 5; do
    restart_program env VOMP_LANGUAGE=en "$VOMP"
    e2e_reach_intro_animation
    e2e_send_keys Space
    e2e_wait_for_text_at 23 24 "Well, Mortal...make your choice?!?"
    e2e_assert_text_at 26 7 "║ 1.Start the game!   ║"
    e2e_send_keys 1
    e2e_wait_for_text_at 2 5 "Your name: "
    e2e_type "Pekka"
    e2e_send_keys Enter
    e2e_wait_for_text_at 2 6 "What's your band called? "
    e2e_type "$band"
    e2e_send_keys Enter
    e2e_eventually at_a_band_screen || e2e_fail "no screen of the band came"
    at_status_screen && break
    [ "$attempt" -lt 5 ] || e2e_fail "every new game began with a day off"
done
e2e_assert_text_at 3 3 "Money:3000mk."
e2e_assert_text_at 3 4 "Day:1"
e2e_assert_text_at 50 5 "Shop."
e2e_assert_text_at 50 11 "Loans."
e2e_assert_text_at 50 14 "Quit."
saved_figures=$(figures)

e2e_send_keys l
e2e_wait_for_text_at 30 1 "$band-Bank."
e2e_assert_text_at 50 5 "Leave the bank."
e2e_send_keys L
e2e_eventually at_a_band_screen || e2e_fail "the bank did not lead back"
at_status_screen || e2e_fail "a day off came after the bank; the figures would differ"

e2e_send_keys Q
e2e_wait_for_text_at 25 25 "Are you dead sure?(Y/N)"
e2e_send_keys k
e2e_send_keys y
e2e_wait_for_text_at 20 25 "Save your game before you bail out?(Y/N)"
e2e_send_keys Y
e2e_wait_for_text_at 1 6 "Done."
e2e_assert_text_at 1 5 "Saving..."
e2e_send_keys Space
e2e_wait_for_text_at 1 1 "Thanks for coming, and do come again."
e2e_assert_exit_code 0
e2e_assert_stderr ""

# The Finnish edition, as ever without the variable, resumes it.
for attempt in 1 2 3 4 5; do
    restart_program env -u VOMP_LANGUAGE "$VOMP"
    e2e_reach_intro_animation
    e2e_send_keys 2
    e2e_wait_for_text_at 1 6 "Valmis."
    e2e_send_keys Space
    e2e_eventually at_a_band_screen || e2e_fail "the resumed game showed no screen of the band"
    e2e_shows_at 30 1 "$band-Valikko." && break
    [ "$attempt" -lt 5 ] || e2e_fail "every resumed game began with a day off"
done
e2e_assert_text_at 3 3 "Rahaa:3000mk."
[ "$(figures)" = "$saved_figures" ] ||
    e2e_fail "the Finnish game shows other figures than the English one saved: $saved_figures"
e2e_assert_text_at 50 5 "Osta."
e2e_pass
