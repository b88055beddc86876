# setup in a real terminal: key 1 (no sound) and a mouse answer write a
# setup.cfg that holds exactly 112 and CR LF, and the program ends with
# "Valmis!" and exit code 0.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

e2e_begin
e2e_start "$SETUP"

e2e_wait_for_text_at 26 1 "Kolvaro setup!!!"
e2e_assert_text_at 1 5 "Minkäs sorttista ääntä haluat kuulla?"
e2e_assert_text_at 1 6 "1.Ei mitään."
e2e_assert_text_at 1 10 "5.Waldemar Disney(TM) Snd Scr jne. (LPT1)"

# A key that is no choice leaves the menu waiting.
e2e_send_keys 9
sleep 0.3
e2e_screen_holds "Onko sinulla hiirtä?" && e2e_fail "9 was taken as a choice"

e2e_send_keys 1
e2e_wait_for_text_at 1 11 "Onko sinulla hiirtä?"
e2e_type "oN"
e2e_send_keys Enter
e2e_wait_for_text_at 1 14 "Se on hyvä se!"

e2e_assert_exit_code 0
e2e_assert_text_at 1 1 "Valmis!"
[ "$(od -An -tx1 "$E2E_DIR/setup.cfg" | tr -d ' \n')" = "3131320d0a" ] ||
    e2e_fail "setup.cfg holds $(od -An -c "$E2E_DIR/setup.cfg")"
e2e_assert_stderr ""
e2e_assert_terminal_sane
e2e_pass
