# A missing file ends the program with the run-time's error: its number as
# the exit code, one line on standard error, the terminal given back sane.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

# Without vomp.dat the intro plays, and the main menu's first read fails.
e2e_begin
cp "$VOMP_MODULE" "$E2E_DIR/vomp.cfg"
e2e_write_setup_cfg 112
e2e_start "$VOMP"
e2e_reach_intro_animation
e2e_send_keys Space
e2e_assert_exit_code 2
e2e_assert_stderr "vomp: Runtime error 2: vomp.dat: file not found"
e2e_assert_terminal_sane

# Without setup.cfg the program ends before it draws anything: the line
# above it stays alone on the screen.
e2e_begin
e2e_put_game_files
e2e_start "$VOMP"
e2e_assert_exit_code 2
e2e_assert_stderr "vomp: Runtime error 2: setup.cfg: file not found"
[ "$(e2e_screen)" = "\$ vomp" ] || e2e_fail "the screen was drawn on"
e2e_assert_terminal_sane

e2e_pass
