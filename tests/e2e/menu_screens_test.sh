# The main menu's screens in a real terminal: a key pressed during the
# intro's animation is the menu's first choice, key 3 shows the credits and
# key 4 the hall of fame with the names that vomp.dat holds.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

# Line `number` of the delivered vomp.dat, as the screen shows it.
hall_of_fame_line() { iconv -f CP437 -t UTF-8 "$VOMP_DATA" | sed -n "$1p" | tr -d '\r'; }

# From the start to the running animation (its first dot, code 249).
start_intro_animation() {
    e2e_begin
    e2e_put_game_files
    e2e_write_setup_cfg 112
    e2e_start "$VOMP"
    e2e_reach_intro_animation
}

# "1" during the animation ends it and starts a new game at once: the day
# loop asks for the player's name.
start_intro_animation
e2e_send_keys 1
e2e_wait_for_text_at 2 5 "Anna nimesi: "
e2e_screen_holds "Kolvaro-valikko" && e2e_fail "the menu stayed on the screen after its choice"

# "3" during the animation opens the credits.
start_intro_animation
e2e_send_keys 3
e2e_wait_for_text_at 29 1 "KREDITS:"
e2e_assert_text_at 2 2 "Koodaus:"
e2e_assert_text_at 30 16 "Special tanx tu:"
e2e_assert_text_at 54 19 "Kaikki jotka tekivät tätä."
e2e_assert_text_at 66 25 "(Press a key)"
[[ "$(e2e_style_at 29 1)" == *blink ]] || e2e_fail "\"KREDITS:\" does not blink: $(e2e_style_at 29 1)"

# A key goes back to the menu, drawn over the credits; "4" opens the hall of
# fame.
e2e_send_keys x
e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
e2e_send_keys 4
e2e_wait_for_text_at 20 2 "Hall of Fame!!!"
e2e_assert_text_at 2 4 "Kaikkienaikojen parhaan tuloksen on tehnyt $(hall_of_fame_line 1)."
e2e_assert_text_at 2 6 "Tämä $(hall_of_fame_line 2) bändi sai mahtavat $(hall_of_fame_line 3) pistettä."
e2e_assert_text_at 2 8 "Toiseksi parhaan tuloksen on tehnyt $(hall_of_fame_line 7)."
e2e_assert_text_at 2 9 "Se tehtiin: $(hall_of_fame_line 12)/$(hall_of_fame_line 11)/$(hall_of_fame_line 10)."
e2e_assert_text_at 2 12 "Ja bronssille tulee $(hall_of_fame_line 13)."
e2e_assert_text_at 2 14 "Tämä maineikas $(hall_of_fame_line 14) bändi sai mullistavat $(hall_of_fame_line 15) pistettä."

e2e_send_keys x
e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
e2e_screen_holds "Hall of Fame!!!" && e2e_fail "the hall of fame was not cleared away"
e2e_send_keys Escape
e2e_assert_exit_code 0
e2e_assert_stderr ""
e2e_pass
