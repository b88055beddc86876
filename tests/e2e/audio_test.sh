# vomp really plays its music: with setup.cfg choosing the Sound Blaster and
# SDL's disk audio driver standing in for a sound card, the sound written
# while the intro and the main menu are on screen is the module, not silence.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

e2e_begin
e2e_put_game_files
e2e_write_setup_cfg 2
# The tmux server that e2e_start starts passes these on to the game.
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$E2E_DIR/sound.raw"
e2e_start "$VOMP"

e2e_wait_for_text_at 30 20 "pReZEnTz:"
sleep 2
e2e_send_keys x
e2e_eventually e2e_screen_holds "∙" || e2e_fail "the star animation did not start"
sleep 1
e2e_send_keys Space
e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
e2e_send_keys Escape
e2e_assert_exit_code 0
e2e_assert_text_at 1 1 "Kiitos käynnistä ja tervetuloa uudelleen."
e2e_assert_stderr ""

# The game mixes 16-bit stereo at 10000 Hz, 40000 bytes a second, and the
# disk driver writes it in real time: three seconds passed, so at least two
# seconds of sound, at a level that no rounding noise reaches.
sound="$E2E_DIR/sound.raw"
[ -s "$sound" ] || e2e_fail "the game wrote no sound"
bytes=$(stat -c %s "$sound")
[ "$bytes" -ge 80000 ] || e2e_fail "only $bytes bytes of sound in three seconds"
level=$(od -An -v -td2 -w2 "$sound" | awk '{ sum += $1 * $1; n++ } END { printf "%d", n ? sqrt(sum / n) : 0 }')
[ "$level" -ge 300 ] || e2e_fail "the sound is silent: its RMS level is $level of 32767"
e2e_pass
