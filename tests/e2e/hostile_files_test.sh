# Endless, huge and waiting files in place of each file the game reads: a
# link to /dev/zero, a sparse file of 1 GiB and a FIFO. Each is refused at
# once, as the game refuses a file it cannot read or a broken one, and none
# blocks the program or grows it. Where the program is not built with
# AddressSanitizer (which needs a vast address space) it runs under a limit
# of 100 MB of address space; the waits' timeout guards against a hang.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

export SDL_AUDIODRIVER=dummy
memory_limit=""
ldd "$VOMP" | grep -q libasan || memory_limit="ulimit -v 102400;"

# Puts the kind of file in place of `name` in the test's folder.
make_hostile() {
    local kind=$1 name=$2
    rm -f "$E2E_DIR/$name"
    case "$kind" in
        zero) ln -s /dev/zero "$E2E_DIR/$name" ;;
        sparse) truncate -s 1G "$E2E_DIR/$name" ;;
        fifo) mkfifo "$E2E_DIR/$name" ;;
    esac
}

start_vomp() { e2e_start sh -c "$memory_limit exec \"\$0\"" "$VOMP"; }

# The run-time error that each kind is: a FIFO or a device cannot be read
# (access denied), a file past the size limit is a broken one.
error_line() {
    case "$1" in
        sparse) echo "vomp: Runtime error 106: $2: invalid numeric format" ;;
        *) echo "vomp: Runtime error 5: $2: access denied" ;;
    esac
}
error_code() { [ "$1" = sparse ] && echo 106 || echo 5; }

for kind in zero sparse fifo; do
    # setup.cfg: refused before anything is drawn.
    e2e_begin
    e2e_put_game_files
    make_hostile "$kind" setup.cfg
    start_vomp
    e2e_assert_exit_code "$(error_code "$kind")"
    e2e_assert_stderr "$(error_line "$kind" setup.cfg)"
    e2e_assert_terminal_sane

    # vomp.dat: the intro plays, the main menu's read refuses it.
    e2e_begin
    e2e_put_game_files
    e2e_write_setup_cfg 112
    make_hostile "$kind" vomp.dat
    start_vomp
    e2e_reach_intro_animation
    e2e_send_keys Space
    e2e_assert_exit_code "$(error_code "$kind")"
    e2e_assert_stderr "$(error_line "$kind" vomp.dat)"
    e2e_assert_terminal_sane

    # vomp.sav: key 2 refuses it; a file too large for a save is no saved
    # game, and the menu comes back.
    e2e_begin
    e2e_put_game_files
    e2e_write_setup_cfg 112
    make_hostile "$kind" vomp.sav
    start_vomp
    e2e_reach_intro_animation
    e2e_send_keys Space
    e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
    e2e_send_keys 2
    if [ "$kind" = sparse ]; then
        e2e_wait_for_text_at 25 25 "vomp.sav ei ole tallennettu peli."
        e2e_send_keys Space
        e2e_wait_for_text_at 23 24 "No, Kuolevainen...tee valintasi?!?"
        e2e_send_keys Escape
        e2e_assert_exit_code 0
        e2e_assert_stderr ""
    else
        e2e_assert_exit_code 5
        e2e_assert_stderr "$(error_line "$kind" vomp.sav)"
    fi
    e2e_assert_terminal_sane

    # vomp.cfg, the music: it does not play, and the game runs silent.
    e2e_begin
    e2e_put_game_files
    e2e_write_setup_cfg 2
    make_hostile "$kind" vomp.cfg
    start_vomp
    e2e_quit_at_main_menu
    e2e_assert_terminal_sane
done

e2e_pass
