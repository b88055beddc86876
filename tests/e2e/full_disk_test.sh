# The game folder on a file system that is full: the save at the quit names
# the cause and asks whether to try again, the old vomp.sav stays whole and
# the program keeps running; once space is freed, K saves and the program
# ends as after any save. A ranking that cannot be written asks the same
# way, and E ends the program with the error.
source "${E2E_LIB:?the path of tests/e2e/lib.sh}"

skip_code=77

# Mounting a tmpfs needs root, or a user namespace of its own.
can_mount_tiny_file_system() {
    local probe
    probe=$(mktemp -d "${TMPDIR:-/tmp}/vomp-mount-probe.XXXXXX")
    if mount -t tmpfs -o size=64k tmpfs "$probe" 2>/dev/null; then
        umount "$probe"
        rmdir "$probe"
        return 0
    fi
    rmdir "$probe"
    return 1
}

if ! can_mount_tiny_file_system; then
    if [ -z "${E2E_IN_NAMESPACE:-}" ] && unshare -rm true 2>/dev/null; then
        export E2E_IN_NAMESPACE=1
        exec unshare -rm bash "$0" "$@"
    fi
    echo "SKIP ($E2E_TEST_NAME): no tmpfs can be mounted here, neither as root nor in a user namespace"
    exit "$skip_code"
fi

band="Täydet"

at_status_screen() { e2e_shows_at 30 1 "$band-Valikko."; }
at_status_screen_or_day_off() { at_status_screen || e2e_shows_at 30 1 "$band-Vapaa!"; }

e2e_begin
game="$E2E_DIR/game"
mkdir "$game"
unmount_game_folder() {
    e2e_tmux kill-server 2>/dev/null || true
    umount "$game" 2>/dev/null || umount -l "$game" 2>/dev/null || true
    e2e_cleanup
}
trap unmount_game_folder EXIT
mount -t tmpfs -o size=64k tmpfs "$game" || e2e_fail "the tmpfs could not be mounted"

cp "$VOMP_DATA" "$game/vomp.dat"
printf '112\r\n' >"$game/setup.cfg"
old_save=$(printf 'the old save\r\n')
printf '%s' "$old_save" >"$game/vomp.sav"
# Everything that is left, taken.
dd if=/dev/zero of="$game/filler" bs=1k 2>/dev/null || true

# A new game in the game folder, to its status screen. The first pass may
# bring the random day off; such a run is started again.
start_new_game_in_folder() {
    for attempt in 1 2 3 4 5; do
        e2e_tmux kill-server 2>/dev/null || true
        rm -f "$E2E_DIR/exit_code" "$E2E_DIR/pid"
        e2e_start sh -c 'cd "$1" && exec "$2"' sh "$game" "$VOMP"
        e2e_reach_intro_animation
        e2e_start_new_game "Pekka" "$band"
        e2e_eventually at_status_screen_or_day_off || e2e_fail "neither the status screen nor a day off came"
        at_status_screen && return
        [ "$attempt" -lt 5 ] || e2e_fail "every new game began with a day off"
    done
}
start_new_game_in_folder

e2e_send_keys P
e2e_wait_for_text_at 25 25 "Oletko ihan varma?(K/E)"
e2e_send_keys K
e2e_wait_for_text_at 20 25 "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"
e2e_send_keys K
e2e_wait_for_text_at 1 25 "vomp.sav: levy on täynnä. Yritetäänkö uudelleen?(K/E)"
e2e_assert_text_at 1 5 "Tallentaa..."
e2e_assert_style_at 1 25 "38;5;203 48;5;16"
[ "$(cat "$game/vomp.sav")" = "$old_save" ] || e2e_fail "the old vomp.sav did not stay whole"
[ "$(ls -A "$game" | sort | tr '\n' ' ')" = "filler setup.cfg vomp.dat vomp.sav " ] ||
    e2e_fail "files other than the game's are left: $(ls -A "$game")"

# Another key asks again, and K on a disk still full fails again: the
# program runs on.
e2e_send_keys x K
sleep 0.5
e2e_program_ended && e2e_fail "the program ended on a failed save"
e2e_assert_text_at 1 25 "vomp.sav: levy on täynnä. Yritetäänkö uudelleen?(K/E)"

rm "$game/filler"
e2e_send_keys K
e2e_wait_for_text_at 1 6 "Valmis."
e2e_send_keys Space
e2e_assert_exit_code 0
e2e_assert_stderr ""
e2e_assert_terminal_sane

save="$game/vomp.sav"
[ "$(grep -c $'\r$' "$save")" = 81 ] && [ "$(wc -l <"$save")" = 81 ] ||
    e2e_fail "vomp.sav does not hold 81 lines ended by CR LF"
[ "$(head -c 7 "$save" | od -An -tx1 | tr -d ' \n')" = "532be6db5c0d0a" ] ||
    e2e_fail "vomp.sav does not begin with the magic line"
[ "$(sed -n 2p "$save")" = $'Pekka\r' ] || e2e_fail "the player's name is not line 2"

# The disk full again, a game quit without a save: its result cannot be
# ranked into vomp.dat, and E ends the program with the write's error, the
# old file whole.
old_hall_of_fame="$E2E_DIR/vomp.dat.before"
cp "$game/vomp.dat" "$old_hall_of_fame"
dd if=/dev/zero of="$game/filler" bs=1k 2>/dev/null || true
start_new_game_in_folder
e2e_send_keys P
e2e_wait_for_text_at 25 25 "Oletko ihan varma?(K/E)"
e2e_send_keys K
e2e_wait_for_text_at 20 25 "Haluatko tallentaa pelisi ennen kun lopetat?(K/E)"
e2e_send_keys E
e2e_wait_for_text_at 1 25 "vomp.dat: levy on täynnä. Yritetäänkö uudelleen?(K/E)"
e2e_send_keys E
e2e_assert_exit_code 101
e2e_assert_stderr "vomp: Runtime error 101: vomp.dat: disk write error"
e2e_assert_terminal_sane
cmp -s "$game/vomp.dat" "$old_hall_of_fame" || e2e_fail "vomp.dat did not stay whole"
e2e_pass
