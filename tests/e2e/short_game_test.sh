# A short real game from the main menu: a new game with two names, two
# members hired, gear bought, practice, gigs at the market square, two songs
# (one the people's, one typed), the recording refused while the band is
# green and then an album recorded; at last the quit without saving.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

band="Rämä"

at_status_screen() { e2e_shows_at 30 1 "$band-Valikko."; }

# Back at the command menu. The day loop's chance screens that may come in
# between (a day off, a fan letter) are passed with a space, which the
# status screen itself ignores.
reach_status_screen() {
    local attempt
    for attempt in $(seq 20); do
        if E2E_TIMEOUT=2 e2e_eventually at_status_screen; then
            sleep 0.3
            at_status_screen && return 0
        fi
        e2e_send_keys Space
    done
    e2e_fail "the status screen did not come back"
}

# One command key at the status screen, once the screen it opens is shown.
run_command() {
    reach_status_screen
    e2e_send_keys "$1"
    [ -z "${2:-}" ] || e2e_wait_for_text_at 30 1 "$band$2"
}

# The figure after a label of the status screen, for example "Soittotaito:".
figure() {
    local row
    row=$(e2e_row "$1")
    row=${row#*"$2"}
    printf '%s' "${row%% *}"
}

practise_until_skill() {
    local practice
    for practice in $(seq 20); do
        reach_status_screen
        [ "$(figure 11 Soittotaito:)" -ge "$1" ] && return 0
        e2e_send_keys h
        sleep 0.2
    done
    e2e_fail "skill $1 was not reached"
}

gig_at_market_square() {
    run_command k "-Keikkailee."
    e2e_send_keys h
    e2e_wait_for_text_at 30 1 "$band-Torinlaidalla."
    e2e_assert_text_at 33 11 "Traa-laa-tra-lal-lal-laa!"
    e2e_assert_text_at 5 3 "Ohitsesi kulkee "
    e2e_send_keys Space
}

e2e_begin
e2e_put_game_files
e2e_write_setup_cfg 112
e2e_start "$VOMP"
e2e_reach_intro_animation
e2e_start_new_game "Pekka" "$band"

# Without members the gig menu is not even drawn.
run_command k
e2e_wait_for_text_at 17 25 "Sinun vaaleanpunaiset norsuystäväsi eivät osaa soittaa."
e2e_send_keys Space

run_command j "-Orjakauppa."
e2e_send_keys p p o
reach_status_screen
[ "$(figure 5 Bändi-jäseniä:)" = 2 ] || e2e_fail "two members were not hired"

# Two guitars, a barrel organ and a harmonica: four instruments, too few for
# the night events.
run_command o "-TVSHOP."
e2e_send_keys 2 2 7 5 p
reach_status_screen
[ "$(figure 8 Soittimia:)" = 4 ] || e2e_fail "four instruments were not bought"

practise_until_skill 5
gig_at_market_square
reach_status_screen
[ "$(figure 10 "Keikkoja tehty:")" = 1 ] || e2e_fail "the market square gig was not counted"

run_command s "-Sävellä."
e2e_send_keys a
e2e_wait_for_text_at 3 8 "Uuden kappaleesi nimi on:"
e2e_send_keys Space
run_command s "-Sävellä."
e2e_send_keys k
e2e_wait_for_text_at 5 4 "Uuden kappaleen nimeksi tulee:"
e2e_type "Oma biisi"
e2e_send_keys Enter
e2e_wait_for_text_at 28 8 "Oma biisi"
e2e_send_keys Space
reach_status_screen
[ "$(figure 7 Kappaleita:)" = 2 ] || e2e_fail "two songs were not composed"

# Skill 5 and one gig are not enough for a record.
run_command l
e2e_wait_for_text_at 25 25 "Et voi levyttä juuri nytten!"
e2e_send_keys Space

practise_until_skill 11
gig_at_market_square
gig_at_market_square
run_command l "-Levytys."
e2e_assert_text_at 50 3 "Tyhjä(-ruutu)"
e2e_send_keys k
e2e_wait_for_text_at 2 3 "Minkä nimen annat uudelle levyllesi?:"
e2e_type "Eka levy"
e2e_send_keys Enter
e2e_wait_for_text_at 24 8 "Eka levy"
e2e_send_keys Space
reach_status_screen
[ "$(figure 6 Levyjä:)" = 1 ] || e2e_fail "the album was not recorded"

# The album took the new songs with it.
run_command l
e2e_wait_for_text_at 25 25 "Et voi levyttä juuri nytten!"
e2e_send_keys Space

run_command P
e2e_wait_for_text_at 25 25 "Oletko ihan varma?(K/E)"
e2e_send_keys k
e2e_wait_for_text "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"
e2e_send_keys e
e2e_assert_exit_code 0
e2e_assert_text_at 1 1 "Kiitos käynnistä ja tervetuloa uudelleen."
e2e_assert_stderr ""
e2e_assert_terminal_sane
e2e_pass
