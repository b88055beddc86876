# The vomp and vomp-setup commands in an installed tree of their own whose
# game programs are stand-ins that record how they were started: the game
# folder, the order of the programs, the display they are told to use, and
# the exit codes and signals passed back.
set -euo pipefail

: "${VOMP_COMMAND:?the built vomp command}" "${VOMP_SETUP_COMMAND:?the built vomp-setup command}"

fail() {
    echo "FAIL (commands_test): $*" >&2
    echo "--- the programs' log:" >&2
    cat "$log" >&2 2>/dev/null || true
    echo "--- standard error:" >&2
    cat "$work/stderr" >&2 2>/dev/null || true
    exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/vomp-commands.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/tree with blanks"
log="$work/log"
mkdir -p "$tree/games" "$tree/lib/games/vomp" "$tree/share/games/vomp" "$work/home"
cp "$VOMP_COMMAND" "$tree/games/vomp"
cp "$VOMP_SETUP_COMMAND" "$tree/games/vomp-setup"
printf 'Matti\r\n' >"$tree/share/games/vomp/vomp.dat"
printf 'M.K.module' >"$tree/share/games/vomp/vomp.cfg"

# Each stand-in writes one line "name folder display colours" (and "name
# language" to a log of its own) and then does
# what FAKE_<NAME> asks: an exit code, "signal" to be killed by SIGTERM, or
# "wait" to sleep until a SIGTERM ends it with code 7.
for program in vomp setup; do
    cat >"$tree/lib/games/vomp/$program" <<PROGRAM
#!/bin/sh
echo "$program \$(pwd) \${VOMP_DISPLAY-unset} \${VOMP_COLOURS-unset}" >>"$log"
echo "$program \${VOMP_LANGUAGE-unset}" >>"$log.language"
[ "$program" = setup ] && printf '112\r\n' >setup.cfg
# A window's place: the chooser reports one, the game logs what it is given.
[ -z "\${VOMP_WINDOW_REPORT:-}" ] || echo "10,20,640,480,1" >&\$VOMP_WINDOW_REPORT
[ -z "\${VOMP_WINDOW_PLACE:-}" ] || echo "$program at \$VOMP_WINDOW_PLACE" >>"$log"
case "\${FAKE_${program^^}:-0}" in
    signal) kill -TERM \$\$ ;;
    wait) sleep 30 & trap 'kill \$!; echo "$program got TERM" >>"$log"; exit 7' TERM; wait ;;
    *) exit "\${FAKE_${program^^}:-0}" ;;
esac
PROGRAM
    chmod 755 "$tree/lib/games/vomp/$program"
done

folder="$work/home/.local/share/vomp"

# Runs a command of the tree with a fresh log, standard input from
# /dev/null unless the caller redirects it; sets $code.
run() {
    local command=$1
    shift
    rm -f "$log"
    touch "$log"
    code=0
    (cd / && env -u XDG_DATA_HOME -u VOMP_DISPLAY HOME="$work/home" "$@" "$tree/games/$command" "${arguments[@]}") \
        </dev/null >"$work/stdout" 2>"$work/stderr" || code=$?
}

expect_code() { [ "$code" = "$1" ] || fail "expected exit code $1, got $code"; }
expect_log() {
    local expected
    expected=$(printf '%s\n' "$@")
    [ "$(cat "$log")" = "$expected" ] || fail "expected the programs to run as: $expected"
}
expect_stderr() {
    [ "$(cat "$work/stderr")" = "$1" ] || fail "expected standard error \"$1\""
}

# First start: the folder is made private, gets the initial files, and the
# sound chooser runs before the game, both in the folder; without a terminal
# on standard input the programs are told to use the window.
arguments=()
run vomp
expect_code 0
expect_log "setup $folder window unset" "vomp $folder window unset" "vomp at 10,20,640,480,1"
expect_stderr ""
[ "$(stat -c %a "$folder")" = 700 ] || fail "the game folder is not private"
cmp -s "$folder/vomp.dat" "$tree/share/games/vomp/vomp.dat" || fail "vomp.dat was not copied"
cmp -s "$folder/vomp.cfg" "$tree/share/games/vomp/vomp.cfg" || fail "vomp.cfg was not copied"

# Second start: straight to the game; the player's files stay.
printf 'results\r\n' >"$folder/vomp.dat"
run vomp
expect_log "vomp $folder window unset"
[ "$(cat "$folder/vomp.dat")" = $'results\r' ] || fail "the player's vomp.dat was overwritten"

# The options choose the display and the colours; a VOMP_COLOURS of the
# player's own is not passed on.
arguments=(--terminal --terminal-colours --setup)
run vomp
expect_code 0
expect_log "setup $folder terminal terminal" "vomp $folder terminal terminal"
arguments=(--window)
run vomp VOMP_COLOURS=terminal
expect_log "vomp $folder window unset"
arguments=()
run vomp-setup
expect_log "setup $folder window unset"

# The language reaches both programs, Finnish unless English is asked for,
# whatever the player's own VOMP_LANGUAGE or locale says.
rm -f "$log.language"
arguments=(--language en --setup)
run vomp
expect_code 0
[ "$(cat "$log.language")" = $'setup en\nvomp en' ] || fail "--language en did not reach the programs"
rm -f "$log.language"
arguments=()
run vomp-setup VOMP_LANGUAGE=en LANG=en_GB.UTF-8
[ "$(cat "$log.language")" = "setup fi" ] || fail "the game did not stay Finnish without --language"
arguments=(--language=sv)
run vomp
expect_code 64
expect_stderr "vomp: option '--language' takes en or fi, not 'sv'; see 'vomp --help'"

# Standard input a terminal (under script(1)): the terminal is used.
if command -v script >/dev/null; then
    rm -f "$log"
    (cd / && HOME="$work/home" script -qec "'$tree/games/vomp'" /dev/null >/dev/null 2>&1) || true
    expect_log "vomp $folder terminal unset"
fi

# XDG_DATA_HOME moves the folder; a link to the command finds the tree.
mkdir -p "$work/bin"
ln -s "$tree/games/vomp" "$work/bin/vomp"
rm -f "$log"
(cd / && HOME="$work/home" XDG_DATA_HOME="$work/data" "$work/bin/vomp" </dev/null) || fail "vomp through a link failed"
expect_log "setup $work/data/vomp window unset" "vomp $work/data/vomp window unset" "vomp at 10,20,640,480,1"

# Exit codes and signals come back as the launcher's own; a window that
# cannot open gets one more line that tells how to play in the terminal.
for display in --window --terminal; do
    arguments=("$display")
    run vomp FAKE_VOMP=3
    expect_code 3
    run vomp FAKE_VOMP=signal
    expect_code 143
done
arguments=(--window)
run vomp FAKE_VOMP=69
expect_code 69
expect_stderr "vomp: to play in a terminal, run vomp --terminal in one"
run vomp-setup FAKE_SETUP=69
expect_code 69
expect_stderr "vomp-setup: to choose the sound in a terminal, run vomp-setup --terminal in one"
arguments=(--terminal)
run vomp FAKE_VOMP=69
expect_code 69
expect_stderr ""

# A sound chooser that fails keeps the game from starting.
arguments=(--setup --terminal)
run vomp FAKE_SETUP=101
expect_code 101
expect_log "setup $folder terminal unset"

# A request to end the launcher reaches the game it waits for.
arguments=(--window)
rm -f "$log"
touch "$log"
(cd / && HOME="$work/home" FAKE_VOMP=wait exec "$tree/games/vomp" --window </dev/null 2>"$work/stderr") &
launcher=$!
for _ in $(seq 100); do grep -q '^vomp ' "$log" && break; sleep 0.05; done
kill -TERM "$launcher"
code=0
wait "$launcher" || code=$?
expect_code 7
grep -q '^vomp got TERM$' "$log" || fail "the game did not get the SIGTERM"

# A shared game folder that other users may write in: both programs run in
# it, after one warning.
shared="$work/shared"
mkdir "$shared"
chmod 1777 "$shared"
arguments=(--folder "$shared")
run vomp
expect_code 0
expect_log "setup $shared window unset" "vomp $shared window unset" "vomp at 10,20,640,480,1"
expect_stderr "vomp: warning: other users can write in the game folder $shared and change the game's files there"

# Launcher errors: one line, no program started.
arguments=(--folder "$work/missing")
run vomp
expect_code 1
expect_log
expect_stderr "vomp: no such folder: $work/missing"
arguments=(--bogus)
run vomp-setup
expect_code 64
expect_stderr "vomp-setup: unknown option '--bogus'; see 'vomp-setup --help'"
arguments=()
run vomp HOME="$work/home/.local/share/vomp/vomp.dat"
expect_code 1
expect_stderr "vomp: cannot create the game folder $work/home/.local/share/vomp/vomp.dat/.local/share/vomp: Not a directory"
mv "$tree/share/games/vomp/vomp.cfg" "$work/vomp.cfg"
run vomp
expect_code 1
expect_log
expect_stderr "vomp: installed file $tree/share/games/vomp/vomp.cfg: No such file or directory"
mv "$work/vomp.cfg" "$tree/share/games/vomp/vomp.cfg"

# --help and --version on standard output.
arguments=(--version)
run vomp-setup
expect_code 0
[ "$(cat "$work/stdout")" = "vomp-setup 1.0.0" ] || fail "vomp-setup --version printed $(cat "$work/stdout")"
arguments=(--help)
run vomp
expect_code 0
grep -q -- '--folder DIR' "$work/stdout" || fail "vomp --help does not list --folder"
awk 'length($0) > 79 { exit 1 }' "$work/stdout" || fail "vomp --help has lines wider than 79 columns"
echo "PASS (commands_test)"
