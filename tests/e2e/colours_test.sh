# The PC's colours in the terminal: on 256 colours the nearest entries of
# the palette (brown is 130, not the terminal's olive 3), on direct colour
# the VGA's exact RGB, and on 8 colours, or when the player keeps the
# terminal's own sixteen, the terminal's colours.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

# Terminal, VOMP_COLOURS, "pReZEnTz:" in brown on black, the main menu's
# box in white on blue.
for terminal in "tmux-256color||38;5;130 48;5;16|38;5;231 48;5;19" \
    "tmux-direct||38;2;170;85;0 48;2;0;0;8|38;2;255;255;255 48;2;0;0;170" \
    "tmux-256color|terminal|33 40|97 44" \
    "xterm||33 40|37 44 bold"; do
    IFS='|' read -r E2E_TERM colours presents box <<<"$terminal"
    if [ -n "$colours" ]; then export VOMP_COLOURS=$colours; else unset VOMP_COLOURS; fi
    e2e_begin
    e2e_put_game_files
    e2e_write_setup_cfg 112
    e2e_start "$VOMP"
    e2e_wait_for_text_at 30 20 "pReZEnTz:"
    e2e_assert_style_at 30 20 "$presents"
    e2e_assert_style_at 38 20 "$presents"
    e2e_reach_intro_animation
    e2e_send_keys Space
    e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
    e2e_assert_style_at 26 6 "$box"
    e2e_send_keys Escape
    e2e_assert_exit_code 0
    e2e_assert_terminal_sane
done

e2e_pass
