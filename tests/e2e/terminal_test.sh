# The terminal as a player meets it: the colours on terminals of 16 and of 8
# colours, blinking, a window too small and then larger, typed line editing,
# and the ways out by signal, each leaving the terminal sane.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

# The terminal's own sixteen colours (kept on 256 colours when asked for),
# or eight: light red title, white on blue box, light blue prompt, blanks
# on black (a blank shows only its background); the credits' yellow blinking
# header. Bright colours are bold on 8
# colours.
export VOMP_COLOURS=terminal
for terminal in "tmux-256color|91 40|97 44|94 40|40|93 40 blink" \
    "screen|31 40 bold|37 44 bold|34 40 bold|40|33 40 bold blink"; do
    IFS='|' read -r E2E_TERM title box prompt blanks header <<<"$terminal"
    e2e_start_vomp_at_main_menu
    e2e_assert_style_at 28 4 "$title"
    e2e_assert_style_at 26 6 "$box"
    e2e_assert_style_at 40 9 "$box"
    e2e_assert_style_at 23 24 "$prompt"
    blank=$(e2e_style_at 10 24)
    [ "${blank#* }" = "$blanks" ] || e2e_fail "the blank at column 10, row 24 has the style \"$blank\""
    e2e_send_keys 3
    e2e_wait_for_text_at 29 1 "KREDITS:"
    e2e_assert_style_at 29 1 "$header"
    e2e_send_keys x Escape
    e2e_assert_exit_code 0
    e2e_assert_terminal_sane
done
unset VOMP_COLOURS
E2E_TERM=tmux-256color

# Too small a window shows only the notice, and keys typed blind do nothing;
# a larger one shows the screen again at its top left, nothing lost.
e2e_start_vomp_at_main_menu
e2e_resize 60 20
e2e_wait_for_text_at 1 1 "Please enlarge the terminal to 80x25 (now 60x20)."
e2e_send_keys 3
sleep 0.3
e2e_resize 100 30
e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
e2e_assert_text_at 26 6 "╔═════════════════════╗"
e2e_assert_text_at 28 4 "Kolvaro-valikko: "
e2e_send_keys 3
e2e_wait_for_text_at 29 1 "KREDITS:"
e2e_send_keys x Escape
e2e_assert_exit_code 0
e2e_assert_terminal_sane

# Alt and a key reach the program as Esc and that key at once; they must
# not read as the Esc that ends the game.
e2e_start_vomp_at_main_menu
e2e_send_keys M-x M-1 M-,
sleep 0.3
e2e_assert_text_at 28 4 "Kolvaro-valikko: "
e2e_send_keys 3
e2e_wait_for_text_at 29 1 "KREDITS:"
e2e_send_keys x Escape
e2e_assert_exit_code 0

# A typed line: UTF-8 arrives as its own character, the cursor and function
# keys arrive whole and add nothing, Backspace takes back the last
# character, Enter ends the line. "Valmis!", written after the last wait,
# still reaches the screen, and stays there.
e2e_begin
e2e_start "$SETUP"
e2e_wait_for_text_at 1 10 "5.Waldemar Disney(TM) Snd Scr jne. (LPT1)"
e2e_send_keys 1
e2e_wait_for_text_at 1 11 "Onko sinulla hiirtä?"
e2e_type "Oä"
e2e_wait_for_text_at 1 13 "Oä"
e2e_send_keys Up Left Home F1 PageDown Delete
e2e_type "!"
e2e_wait_for_text_at 1 13 "Oä! "
e2e_send_keys BSpace BSpace
e2e_wait_for_text_at 1 13 "O "
e2e_type "N"
e2e_send_keys Enter
e2e_wait_for_text_at 1 14 "Se on hyvä se!"
e2e_assert_exit_code 0
e2e_assert_text_at 1 1 "Valmis! "
e2e_assert_terminal_sane

# Ctrl-C, SIGTERM and SIGHUP end the program at once with 128 + the signal.
for ending in "C-c|130" "TERM|143" "HUP|129"; do
    IFS='|' read -r how code <<<"$ending"
    e2e_start_vomp_at_main_menu
    if [ "$how" = C-c ]; then
        e2e_send_keys C-c
    else
        kill -s "$how" "$(e2e_program_pid)"
    fi
    e2e_assert_exit_code "$code"
    e2e_assert_stderr ""
    e2e_assert_terminal_sane
done

# A crash gives the terminal back before the signal takes its course (or the
# sanitizer's report, in a sanitized build).
for crash in SEGV BUS ABRT; do
    e2e_start_vomp_at_main_menu
    kill -s "$crash" "$(e2e_program_pid)"
    [ "$(e2e_wait_for_exit)" != 0 ] || e2e_fail "SIG$crash ended the program with exit code 0"
    e2e_assert_terminal_sane
done

e2e_pass
