# vomp from its start to Esc: the intro's banner, its first key, the star
# animation ended by a key, the main menu, and the thank-you line.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

e2e_begin
e2e_put_game_files
e2e_write_setup_cfg 112
e2e_start "$VOMP"

e2e_wait_for_text_at 30 20 "pReZEnTz:"
# The wrapper printed "$ vomp" on row 1 before the start: the intro's clear
# screen reaches the terminal too.
[ -z "$(e2e_row 1 | tr -d ' ')" ] || e2e_fail "what the terminal showed before stays on row 1: $(e2e_row 1)"
e2e_send_keys x

# The title, and then the animation's first dot (code 249).
e2e_eventually e2e_screen_holds "∙" || e2e_fail "the star animation did not start"
[ "$(e2e_text_at 30 20 9)" != "pReZEnTz:" ] || e2e_fail "the first key did not move the intro on"
[ -n "$(e2e_text_at 30 7 13 | tr -d ' ')" ] || e2e_fail "no title on row 7"

# A space is no choice of the menu: the menu reads it and waits again.
e2e_send_keys Space
e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
e2e_assert_text_at 28 4 "Kolvaro-valikko: "
e2e_assert_text_at 26 6 "╔═════════════════════╗"
e2e_assert_text_at 26 7 "║ 1.Aloita peli!      ║"
e2e_assert_text_at 26 8 "║ 2.Lataa viime peli. ║"
e2e_assert_text_at 26 9 "║ 3.Kreditsit.        ║"
e2e_assert_text_at 26 10 "║ 4.Hall of Fame.     ║"
e2e_assert_text_at 26 11 "║ ESC.Lopeta peli.    ║"
e2e_assert_text_at 26 12 "╚═════════════════════╝"
e2e_assert_text_at 25 25 "                       "

e2e_send_keys Escape
e2e_assert_exit_code 0
e2e_assert_text_at 1 1 "Kiitos käynnistä ja tervetuloa uudelleen."
e2e_assert_text_at 1 2 "$(printf '%80s' '')"
e2e_assert_stderr ""
e2e_assert_terminal_sane
e2e_pass
