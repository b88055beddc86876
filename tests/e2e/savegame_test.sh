# A new game saved at the quit and resumed in a second run of the program
# with the same figures.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

band="Kärpäset"

at_status_screen() { e2e_shows_at 30 1 "$band-Valikko."; }
at_status_screen_or_day_off() { at_status_screen || e2e_shows_at 30 1 "$band-Vapaa!"; }

# The program once more in the same folder, on a fresh pane.
restart_program() {
    e2e_tmux kill-server 2>/dev/null || true
    rm -f "$E2E_DIR/exit_code" "$E2E_DIR/pid" "$E2E_DIR/stderr" "$E2E_DIR/stty"
    e2e_start "$VOMP"
}

# The first pass of a game may bring the random day off (one pass in 50),
# which moves the day on; such a run is left and the program started again.
reach_first_status_screen() {
    e2e_eventually at_status_screen_or_day_off || e2e_fail "neither the status screen nor a day off came"
    at_status_screen
}

figures() {
    local row
    for row in $(seq 3 12); do e2e_text_at 3 "$row" 30; echo; done
}

e2e_begin
e2e_put_game_files
e2e_write_setup_cfg 112

for attempt in 1 2 3 4 5; do
    restart_program
    e2e_reach_intro_animation
    e2e_start_new_game "Pekka" "$band"
    reach_first_status_screen && break
    [ "$attempt" -lt 5 ] || e2e_fail "every new game began with a day off"
done
e2e_assert_text_at 3 3 "Rahaa:3000mk."
e2e_assert_text_at 3 4 "Päivä:1"
saved_figures=$(figures)

e2e_send_keys P
e2e_wait_for_text_at 25 25 "Oletko ihan varma?(K/E)"
e2e_send_keys k
e2e_wait_for_text_at 20 25 "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"
e2e_send_keys K
e2e_wait_for_text_at 1 6 "Valmis."
e2e_assert_text_at 1 5 "Tallentaa..."
e2e_send_keys Space
e2e_assert_exit_code 0
e2e_assert_stderr ""

save="$E2E_DIR/vomp.sav"
[ -f "$save" ] || e2e_fail "no vomp.sav was written"
[ "$(grep -c $'\r$' "$save")" = 81 ] && [ "$(wc -l <"$save")" = 81 ] ||
    e2e_fail "vomp.sav does not hold 81 lines ended by CR LF"
[ "$(head -c 7 "$save" | od -An -tx1 | tr -d ' \n')" = "532be6db5c0d0a" ] ||
    e2e_fail "vomp.sav does not begin with the magic line"
[ "$(sed -n 4p "$save")" = $'K\x84rp\x84set\r' ] || e2e_fail "the band's name is not line 4 in code page 437"
cp "$save" "$E2E_DIR/saved-copy"

for attempt in 1 2 3 4 5; do
    restart_program
    e2e_reach_intro_animation
    e2e_send_keys 2
    e2e_wait_for_text_at 1 6 "Valmis."
    e2e_assert_text_at 1 5 "Lataa..."
    e2e_send_keys Space
    reach_first_status_screen && break
    [ "$attempt" -lt 5 ] || e2e_fail "every resumed game began with a day off"
done
[ "$(figures)" = "$saved_figures" ] ||
    e2e_fail "the resumed game shows other figures than the saved one: $saved_figures"

# Quitting without a save leaves the file as it was.
e2e_send_keys p
e2e_wait_for_text_at 25 25 "Oletko ihan varma?(K/E)"
e2e_send_keys K
e2e_wait_for_text_at 20 25 "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"
e2e_send_keys e
e2e_assert_exit_code 0
cmp -s "$save" "$E2E_DIR/saved-copy" || e2e_fail "vomp.sav changed without a save"
e2e_assert_terminal_sane
e2e_pass
