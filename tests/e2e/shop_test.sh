# A new game's first two days: hire a member, buy the first sheet music in
# the TV-shop, leave, and the status screen shows the new figures.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

e2e_start_vomp_at_main_menu
e2e_start_new_game "Jaska" "Rämä"

on_status_screen() { e2e_shows_at 30 1 "Rämä-Valikko."; }
on_day_off() { e2e_shows_at 30 1 "Rämä-Vapaa!"; }
on_status_screen_or_day_off() { on_status_screen || on_day_off; }
not_on_day_off() { ! on_day_off; }

# The day loop gives the band a day off on one pass in fifty, and each adds
# a day; the days off on the way are counted so that the day figure can be
# checked all the same.
days_off=0
wait_for_status_screen() {
    e2e_eventually on_status_screen_or_day_off || e2e_fail "the status screen did not come"
    while on_day_off; do
        days_off=$((days_off + 1))
        e2e_send_keys x
        # The day off waits a second before it reads the key; one that
        # stands longer than that is the next day off.
        E2E_TIMEOUT=3 e2e_eventually not_on_day_off || continue
        e2e_eventually on_status_screen_or_day_off || e2e_fail "the status screen did not come"
    done
}

wait_for_status_screen
e2e_assert_text_at 3 3 "Rahaa:3000mk."
e2e_assert_text_at 3 5 "Bändi-jäseniä:0"

e2e_send_keys j
e2e_wait_for_text_at 30 1 "Rämä-Orjakauppa."
e2e_send_keys p
e2e_wait_for_text_at 3 3 "Rahaa: 2000mk."
e2e_assert_text_at 3 4 "Bändi-jäseniä: 1 "
e2e_send_keys o

wait_for_status_screen
e2e_assert_text_at 3 3 "Rahaa:2000mk."

e2e_send_keys o
e2e_wait_for_text_at 30 1 "Rämä-TVSHOP."
e2e_assert_text_at 3 7 "1.Aloittelian perus nuotit.(50mk) "
e2e_assert_text_at 60 3 "Pois."
e2e_send_keys 1
e2e_wait_for_text_at 3 3 "Rahaa: 1950mk. "
e2e_assert_text_at 3 5 "Muita varusteita: 1 "
e2e_assert_text_at 3 4 "Soittimia: 0 "
e2e_assert_text_at 3 7 "1.Aloittelian nuotit.(150mk) "
e2e_send_keys p

wait_for_status_screen
e2e_assert_text_at 3 3 "Rahaa:1950mk. "
e2e_assert_text_at 3 4 "Päivä:$((3 + days_off)) "
e2e_assert_text_at 3 5 "Bändi-jäseniä:1 "
e2e_assert_text_at 3 8 "Soittimia:0 "
e2e_assert_text_at 3 9 "Muita varusteita:1 "

# Quit without saving: a quit from the day menu ends the program.
e2e_send_keys p
e2e_wait_for_text_at 25 25 "Oletko ihan varma?(K/E)"
e2e_send_keys k
e2e_wait_for_text_at 20 25 "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"
e2e_send_keys e
e2e_assert_exit_code 0
[ ! -e "$E2E_DIR/vomp.sav" ] || e2e_fail "the game was saved although the answer was E"
e2e_assert_stderr ""
e2e_assert_terminal_sane
e2e_pass
