#!/usr/bin/env python3
"""The game's speed and size behind an 80x25 pseudo-terminal, beside its peers.

Runs vomp (and setup) from a build folder, and when they are installed
dopewars -t and dosbox (at its prompt, under Xvfb), and prints one table of
medians. Nothing is asserted; this is a benchmark, not a test.

    bench/bench.py --build build/release [--rest-seconds 10] [--runs 5]
"""

import argparse
import os
import shutil
import statistics
import sys
import time

# The benchmark's own modules, beside it, leave no compiled files in the tree.
sys.dont_write_bytecode = True

from peers import DOPEWARS, DOSBOX, XVFB, Dopewars, Dosbox  # noqa: E402
from pty_session import COLUMNS, Session, stop, temporary_folder  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INTRO = b"pReZEnTz:"
MAIN_MENU = b"tee valintasi?!?"
STATUS_SCREEN = b"Valikko."
THANK_YOU = b"tervetuloa uudelleen."
SETUP_FIRST = "Minkäs sorttista ääntä haluat kuulla?".encode()

# The intro's first star, after its title: a pause of 500 ms, 1300 dots of
# 70 ms and a star's 5 ms.
STARS_BEGIN_MS = 500 + 1300 * 70 + 5

SAVE_MAGIC = b"\x53\x2B\xE6\xDB\x5C"


# --- vomp ---------------------------------------------------------------

def save_file():
    """A saved game with one member, one instrument and money for 200 days."""
    fields = ["Penkki", 1000000, "Penkkiurheilijat", 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0, 5,
              0, 7, 0, 0, 0, 0, 1]
    fields += ["0"] * 20 + [0, 0, 0, 0] + ["0"] * 21 + ["0", 1, "0", 0, 60, 45, 90]
    return SAVE_MAGIC + b"\r\n" + b"".join(f"{field}\r\n".encode("cp437") for field in fields)


class Vomp:
    def __init__(self, build):
        build = os.path.abspath(build)
        self.program = os.path.join(build, "vomp")
        self.setup = os.path.join(build, "setup")
        self.module = os.path.join(build, "vomp.cfg")

    def folder(self, setup_choice):
        folder = temporary_folder("vomp-bench.")
        shutil.copy(os.path.join(ROOT, "data", "vomp.dat"), folder)
        shutil.copy(self.module, folder)
        with open(os.path.join(folder, "setup.cfg"), "wb") as file:
            file.write(f"{setup_choice}\r\n".encode())
        with open(os.path.join(folder, "vomp.sav"), "wb") as file:
            file.write(save_file())
        return folder

    def start(self, music=False):
        env = dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="dummy", LC_ALL="C.UTF-8")
        env.pop("VOMP_DISPLAY", None)
        return Session([self.program], self.folder(2 if music else 112), env)

    def at_main_menu(self, music=False):
        session = self.start(music)
        session.wait_for(INTRO)
        session.send(b" ")
        session.quiet(0.6)  # the title, and its half-second wait
        session.send(b"x")  # ends the dots; the menu reads it and redraws
        session.wait_for(MAIN_MENU)
        session.quiet()
        return session

    def at_status_screen(self, music=False):
        session = self.at_main_menu(music)
        session.send(b"2")
        session.wait_for(b"Valmis.")
        session.send(b" ")
        reach_status_screen(session)
        session.quiet()
        return session

    def setup_start(self):
        folder = temporary_folder("vomp-bench.")
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        return Session([self.setup], folder, env)


def title(screen):
    return screen.text(1, 1, COLUMNS)


def day_shown(screen):
    return screen.text(9, 4, 8).split(" ")[0]


def reach_status_screen(session, day_before=None):
    """The time the status screen shows (with a day other than `day_before`
    when given), and the keys it took."""
    return reach(session, lambda screen: "Valikko." in title(screen) and
                 (day_before is None or day_shown(screen) != day_before))


def reach(session, shows, again=None):
    """The time the screen first `shows` what is asked, and the keys it
    took: the event screens of the day loop that come first (a day off, a
    fan letter) each get a space, which the status screen ignores, their
    questions an E and the bill a signature."""
    for keys in range(20):
        try:
            return session.wait_for_screen(shows, timeout=0.15), keys
        except TimeoutError:
            rows = "".join("".join(row) for row in session.screen.cells)
            if again is not None and "Valikko." in title(session.screen):
                session.send(again)  # an event screen took the key
            elif "Allekirjoitus:" in rows:
                session.send(b"B\r")  # the bill's signature, a typed line
            else:
                session.send(b"e" if "(K/E)" in rows else b" ")
    raise TimeoutError(f"the status screen did not come back: {[''.join(r) for r in session.screen.cells]}")


def info_screen_shown(screen):
    return "-Tiedot." in title(screen)


def progress(what):
    print(f"measuring {what}...", file=sys.stderr, flush=True)


def median(values):
    values = [value for value in values if value is not None]
    return statistics.median(values) if values else None


class Runs:
    """The programs measured side by side: each measure runs vomp's run,
    then each peer's, run after run, so that a change in the machine's load
    falls on all of them alike. A peer that fails loses its column, not the
    table."""

    def __init__(self, count, notes):
        self.count = count
        self.notes = notes
        self.failed = set()

    def interleave(self, measures):
        """`measures`: (program, one run) pairs, a run being a function of
        no arguments."""
        for _ in range(self.count):
            for program, one_run in measures:
                self.attempt(program, one_run)

    def attempt(self, program, action):
        if program in self.failed:
            return None
        if program == "vomp":
            return action()
        try:
            return action()
        except Exception as failure:  # a peer that misbehaves costs its column
            self.failed.add(program)
            self.notes.append(f"{program}: stopped by {type(failure).__name__}: {str(failure)[:200]}")
            return None


def rest_cpu(starts, seconds, runs):
    """CPU percent of a core over `seconds` at rest, for each of `starts`
    (a name and a function that starts a session at rest): `runs` sessions
    of each, started in turn and measured side by side (at rest they do not
    compete). Gives the medians by name."""
    sessions = []
    for _ in range(runs.count):
        for name, start in starts:
            session = runs.attempt(name, start)
            if session is not None:
                sessions.append((name, session))
    before = [session.cpu_seconds() for _, session in sessions]
    began = time.monotonic()
    end = began + seconds
    while time.monotonic() < end:
        for _, session in sessions:
            session.read(0.01)
    elapsed = time.monotonic() - began
    after = [session.cpu_seconds() for _, session in sessions]
    figures = {}
    for (name, session), cpu_before, cpu_after in zip(sessions, before, after):
        figures.setdefault(name, []).append(100.0 * (cpu_after - cpu_before) / elapsed)
        stop(session)
    return {name: median(values) for name, values in figures.items()}


def vomp_start_run(vomp, figures):
    """One run of vomp's start-up, menu memory and exit, without and with
    music, and of setup's start-up."""
    for music in (False, True):
        session = vomp.start(music)
        shown = session.wait_for(INTRO)
        figures.setdefault(("first", music), []).append(1000 * (shown - session.started))
        figures.setdefault(("libraries", music), []).append(len(session.mapped_libraries()))
        session.send(b" ")
        session.quiet(0.6)
        session.send(b"x")
        session.wait_for(MAIN_MENU)
        session.quiet()
        figures.setdefault(("memory", music), []).append(session.peak_memory())
        session.send(b"\x1b")
        thanked = session.wait_for(THANK_YOU)
        session.finish()
        figures.setdefault(("exit", music), []).append(1000 * (time.monotonic() - thanked))
    session = vomp.setup_start()
    shown = session.wait_for(SETUP_FIRST)
    figures.setdefault("setup first", []).append(1000 * (shown - session.started))
    figures.setdefault("setup libraries", []).append(len(session.mapped_libraries()))
    stop(session)


def peer_start_run(peer, figures):
    session = peer.start()
    figures.setdefault("first", []).append(1000 * (peer.first_screen(session) - session.started))
    figures.setdefault("memory", []).append(peer.memory_at_rest(session))
    stop(session)


def measure_start(vomp, peers, runs, table):
    progress("start-up and memory")
    vomp_figures = {}
    peer_figures = {peer.name: {} for peer in peers}
    runs.interleave([("vomp", lambda: vomp_start_run(vomp, vomp_figures))] +
                    [(peer.name, lambda peer=peer: peer_start_run(peer, peer_figures[peer.name])) for peer in peers])
    table.row("exec to first full screen, no sound (ms)", median(vomp_figures[("first", False)]), "start")
    table.row("exec to first full screen, music (ms)", median(vomp_figures[("first", True)]), "start")
    table.row("  setup, exec to first screen (ms)", median(vomp_figures["setup first"]))
    table.row("shared libraries mapped, no sound", median(vomp_figures[("libraries", False)]))
    table.row("shared libraries mapped, music", median(vomp_figures[("libraries", True)]))
    table.row("  setup, shared libraries mapped", median(vomp_figures["setup libraries"]))
    table.row("peak memory at the main menu, no sound (MiB)", median(vomp_figures[("memory", False)]), "memory")
    table.row("peak memory at the main menu, music (MiB)", median(vomp_figures[("memory", True)]), "memory")
    table.row("thank-you line to exit, no sound (ms)", median(vomp_figures[("exit", False)]))
    table.row("thank-you line to exit, music (ms)", median(vomp_figures[("exit", True)]))
    for peer in peers:
        for key in ("first", "memory"):
            table.peer(peer.name, "start" if key == "first" else key, median(peer_figures[peer.name].get(key, [])))


def measure_rest(vomp, peers, runs, seconds, table):
    progress("CPU at rest")
    rest = rest_cpu([("vomp", lambda: vomp.at_main_menu(False))] + [(peer.name, peer.at_rest) for peer in peers],
                    seconds, runs)
    table.row(f"CPU at rest {seconds:g} s, main menu, no sound (%)", rest.get("vomp"), "rest")
    for peer in peers:
        table.peer(peer.name, "rest", rest.get(peer.name))
    for name, start in (("main menu, music", lambda: vomp.at_main_menu(True)),
                        ("status screen, no sound", lambda: vomp.at_status_screen(False)),
                        ("status screen, music", lambda: vomp.at_status_screen(True))):
        table.row(f"CPU at rest {seconds:g} s, {name} (%)", rest_cpu([("vomp", start)], seconds, runs).get("vomp"))


def measure_terminal_bytes(vomp, runs, table):
    progress("vomp: terminal bytes and the music key")
    unchanged, change = [], []
    info_alone, music_off, music_on = [], [], []
    for _ in range(runs.count):
        session = vomp.at_status_screen(True)
        session.send(b"x")
        unchanged.append(session.quiet())
        # The time M takes shows in the time of M and T together against T
        # alone: the info screen comes once M is done.
        for times, keys in ((info_alone, b"t"), (music_off, b"mt"), (music_on, b"mt")):
            length = len(session.output)
            sent = time.monotonic()
            session.send(keys)
            shown, _ = reach(session, info_screen_shown, b"t")
            times.append(1000 * (shown - sent))
            session.quiet()
            if keys == b"t":
                change.append(len(session.output) - length)
            session.send(b" ")
            reach_status_screen(session)
            session.quiet()
        stop(session)
    table.row("bytes to the terminal, unchanged redraw", median(unchanged))
    table.row("bytes to the terminal, screen change (T)", median(change))
    table.row("T, key to the info screen (ms)", median(info_alone))
    table.row("M (music off) and T, keys to the info screen (ms)", median(music_off))
    table.row("M (music on) and T, keys to the info screen (ms)", median(music_on))


def vomp_day_game(vomp, days, figures):
    """A game of `days` days of practice: H at the status screen, to the
    first byte and to the last byte of the status screen with the next day
    (the last before the output goes quiet: the game waits for a key); the
    days on which an event screen came first are left out of the times."""
    session = vomp.at_status_screen(False)
    cpu_before = session.cpu_seconds()
    for _day in range(days):
        length = len(session.output)
        day_before = day_shown(session.screen)
        sent = time.monotonic()
        session.send(b"h")
        _, keys = reach_status_screen(session, day_before)
        complete = session.last_byte_before_quiet(length, 0.02)
        if keys == 0:
            figures.setdefault("first byte", []).append(1000 * (session.arrival(length) - sent))
            figures.setdefault("complete", []).append(1000 * (complete - sent))
        figures.setdefault("bytes", []).append(len(session.output) - length)
    figures.setdefault("cpu", []).append(1000 * (session.cpu_seconds() - cpu_before) / days)
    figures.setdefault("memory", []).append(stop(session))
    figures.setdefault("days", []).append(days)


def measure_day_games(vomp, dopewars, runs, days, table, notes):
    progress(f"a game of {days} days" + (" and a game of dopewars" if dopewars else ""))
    figures = {}
    peer_figures = {}
    # A jet takes dopewars 0.8 s before its next prompt (its subway
    # animation): its games are of 20 days at the most.
    peer_days = min(days, 20)
    measures = [("vomp", lambda: vomp_day_game(vomp, days, figures))]
    if dopewars:
        measures.append((dopewars.name, lambda: dopewars.day_game(peer_days, peer_figures)))
    runs.interleave(measures)
    played = f"{days}"
    if peer_figures.get("days"):
        played += f" / {min(peer_figures['days'])}" + (f"-{max(peer_figures['days'])}"
                                                        if max(peer_figures["days"]) != min(peer_figures["days"])
                                                        else "")
        notes.append(f"days a / b: the days of each game, vomp's / dopewars' (a game of dopewars ends sooner "
                     f"when the cops win)")
    rows = (("bytes", f"bytes to the terminal a day (days {played})"),
            ("first byte", f"ms per day, key to the first byte (days {played})"),
            ("complete", f"ms per day, key to the whole next screen (days {played})"),
            ("cpu", f"CPU ms per game day (days {played})"),
            ("memory", f"peak memory after the game, no sound (MiB; days {played})"))
    for key, name in rows:
        table.row(name, median(figures.get(key, [])), "day " + key)
        if dopewars:
            table.peer(dopewars.name, "day " + key, median(peer_figures.get(key, [])))


def measure_stars(vomp, runs, table):
    """The intro's dots take 1300 x 70 ms before the stars begin: the runs
    wait for them side by side, then measure 5 s of stars each, and the time
    a key takes to bring the main menu."""
    progress("vomp: the intro's stars (the dots before them take 91 s)")
    sessions = []
    for _ in range(runs.count):
        session = vomp.start(False)
        session.wait_for(INTRO)
        session.title_key = len(session.output), time.monotonic()
        session.send(b" ")
        sessions.append(session)
    began = time.monotonic()
    # The dots: one cell every 70 ms. The stars come every 5 ms.
    while time.monotonic() - began < 150:
        for session in sessions:
            session.read(0.005)
        if all(session.output.count(b"*") > 50 for session in sessions):
            break
    lateness = []
    for session in sessions:
        first_star = session.output.find(b"*", session.title_key[0])
        lateness.append(1000 * (session.arrival(first_star) - session.title_key[1]) - STARS_BEGIN_MS)
    window = 5.0
    before = [(session.cpu_seconds(), len(session.output)) for session in sessions]
    start = time.monotonic()
    while time.monotonic() - start < window:
        for session in sessions:
            session.read(0.002)
    elapsed = time.monotonic() - start
    cpu, rate, stars, key = [], [], [], []
    for session, (cpu_before, bytes_before) in zip(sessions, before):
        cpu.append(100 * (session.cpu_seconds() - cpu_before) / elapsed)
        rate.append((len(session.output) - bytes_before) / elapsed / 1024)
        stars.append(session.output.count(b"*", bytes_before) / elapsed)
    for session in sessions:
        session.quiet(0.0)
        sent = time.monotonic()
        session.send(b"x")
        key.append(1000 * (session.wait_for(MAIN_MENU) - sent))
        stop(session)
    table.row("star phase, CPU (%)", median(cpu))
    table.row("star phase, KiB/s to the terminal", median(rate))
    table.row("star phase, stars a second on the terminal (200 drawn)", median(stars))
    table.row("star phase, first star's lateness on its schedule (ms)", median(lateness))
    table.row("star phase, key to the main menu (ms)", median(key))


# --- the table ------------------------------------------------------------

class Table:
    """Rows of vomp's figures; a row with a key gets the peers' figures for
    that key and vomp's ratio to each."""

    def __init__(self):
        self.rows = []
        self.peers = {}

    def row(self, name, value, key=None):
        self.rows.append((name, value, key))

    def peer(self, peer, key, value):
        self.peers.setdefault(peer, {})[key] = value

    def print(self):
        peers = sorted(self.peers)
        header = f"{'row':<58} {'vomp':>9}"
        for peer in peers:
            header += f" {peer:>10} {'ratio':>7}"
        print(header)
        print("-" * len(header))
        first_of_key = set()
        for name, value, key in self.rows:
            line = f"{name:<58} {format_figure(value):>9}"
            for peer in peers:
                figure = self.peers[peer].get(key) if key and key not in first_of_key else None
                if figure is None:
                    line += f" {'':>10} {'':>7}"
                else:
                    ratio = "" if value is None or not figure else f"{value / figure:.2f}"
                    line += f" {format_figure(figure):>10} {ratio:>7}"
            if key in ("start", "memory", "rest"):
                first_of_key.add(key)
            print(line)


def format_figure(value):
    if value is None:
        return "-"
    if abs(value) >= 100:
        return f"{value:.0f}"
    if abs(value) >= 10:
        return f"{value:.1f}"
    return f"{value:.2f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"),
                        help="the build folder holding vomp, setup and vomp.cfg")
    parser.add_argument("--runs", type=int, default=5, help="runs per figure; the table gives medians")
    parser.add_argument("--rest-seconds", type=float, default=10, help="length of each rest measurement")
    parser.add_argument("--days", type=int, default=200, help="game days of the scripted game")
    parser.add_argument("--no-stars", dest="stars", action="store_false",
                        help="leave out the star phase, which takes the intro's 91 s of dots to reach")
    parser.add_argument("--only", action="append", choices=("vomp", "dopewars", "dosbox"),
                        help="measure only these peers beside vomp (may be given more than once)")
    args = parser.parse_args()
    args.only = args.only or ["vomp", "dopewars", "dosbox"]

    vomp = Vomp(args.build)
    if not os.path.exists(vomp.program):
        sys.exit(f"no vomp in {args.build}: build it first")
    table = Table()
    notes = []
    peers = []
    for name, available, missing, make in (
            ("dopewars", DOPEWARS, "not installed", lambda: Dopewars(args.days)),
            ("dosbox", DOSBOX and XVFB, "not installed" if not DOSBOX else "Xvfb not installed", Dosbox)):
        if name not in args.only:
            continue
        if available:
            peers.append(make())
        else:
            notes.append(f"skipped: {name}, {missing}")
    runs = Runs(args.runs, notes)
    dopewars = next((peer for peer in peers if peer.name == "dopewars"), None)

    measure_start(vomp, peers, runs, table)
    measure_rest(vomp, peers, runs, args.rest_seconds, table)
    measure_terminal_bytes(vomp, runs, table)
    measure_day_games(vomp, dopewars, runs, args.days, table, notes)
    if args.stars:
        measure_stars(vomp, runs, table)
    else:
        notes.append("skipped: the star phase (--no-stars)")
    print(f"medians of {args.runs} runs, the programs' runs taken in turn; ratio = vomp / peer")
    table.print()
    for note in notes:
        print(note)


if __name__ == "__main__":
    main()
