#!/usr/bin/env python3
"""The game's speed and size behind an 80x25 pseudo-terminal, beside its peers.

Runs vomp (and setup) from a build folder, and when they are installed
dopewars -t and dosbox (at its prompt, under Xvfb), and prints one table of
medians. Nothing is asserted; this is a benchmark, not a test.

    bench/bench.py --build build/release [--rest-seconds 10] [--runs 5]
"""

import argparse
import atexit
import bisect
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

COLUMNS, ROWS = 80, 25
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOPEWARS = shutil.which("dopewars") or ("/usr/games/dopewars" if os.path.exists("/usr/games/dopewars") else None)
DOSBOX = shutil.which("dosbox") or ("/usr/games/dosbox" if os.path.exists("/usr/games/dosbox") else None)
XVFB = shutil.which("Xvfb")

INTRO = b"pReZEnTz:"
MAIN_MENU = b"tee valintasi?!?"
STATUS_SCREEN = b"Valikko."
THANK_YOU = b"tervetuloa uudelleen."
SETUP_FIRST = "Minkäs sorttista ääntä haluat kuulla?".encode()
DOPEWARS_TITLE = b"Press any key..."
DOPEWARS_PROMPT = b"Will you B>uy"

# The intro's first star, after its title: a pause of 500 ms, 1300 dots of
# 70 ms and a star's 5 ms.
STARS_BEGIN_MS = 500 + 1300 * 70 + 5

SAVE_MAGIC = b"\x53\x2B\xE6\xDB\x5C"


def temporary_folder(prefix):
    """A fresh folder, removed when the bench ends."""
    folder = tempfile.mkdtemp(prefix=prefix)
    atexit.register(shutil.rmtree, folder, True)
    return folder


class Screen:
    """Enough of a terminal to know what an 80x25 screen shows: the cursor
    moves, erases and repeats that ncurses sends to an xterm."""

    CONTROL = re.compile(rb"\x1b\[([?>]?[0-9;]*)([@-~])"  # a control sequence
                         rb"|\x1b[()][0-9A-Za-z]|\x1b[=>78]"  # character sets, keypad, saved cursor
                         rb"|[\r\n\b\x07]|[^\x1b\r\n\b\x07]+")

    def __init__(self):
        self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
        self.row = self.column = 0
        self.last = " "
        self.pending = b""

    def feed(self, data):
        data = self.pending + data
        position = 0
        for match in self.CONTROL.finditer(data):
            if match.start() != position:
                break
            position = match.end()
            token = match.group(0)
            if match.group(2) is not None:
                self.control(match.group(1), match.group(2))
            elif token == b"\r":
                self.column = 0
            elif token == b"\n":
                self.row = min(self.row + 1, ROWS - 1)
            elif token == b"\b":
                self.column = max(self.column - 1, 0)
            elif not token.startswith(b"\x1b") and token != b"\x07":
                text = token.decode("utf-8", "ignore")
                if len(text.encode()) != len(token):  # a character cut in two
                    keep = len(text.encode())
                    position = match.start() + keep
                    text = token[:keep].decode()
                for character in text:
                    self.put(character)
        self.pending = data[position:]

    def put(self, character):
        if self.column >= COLUMNS:
            self.column = 0
            self.row = min(self.row + 1, ROWS - 1)
        self.cells[self.row][self.column] = character
        self.last = character
        self.column += 1

    def control(self, parameters, final):
        numbers = [int(part) if part.isdigit() else 0 for part in parameters.lstrip(b"?>").split(b";")]
        first = numbers[0] or 1
        final = final.decode()
        if final in "Hf":
            self.row = min(max(first, 1), ROWS) - 1
            self.column = min(max(numbers[1] if len(numbers) > 1 and numbers[1] else 1, 1), COLUMNS) - 1
        elif final == "d":
            self.row = min(first, ROWS) - 1
        elif final == "G":
            self.column = min(first, COLUMNS) - 1
        elif final == "A":
            self.row = max(self.row - first, 0)
        elif final == "B":
            self.row = min(self.row + first, ROWS - 1)
        elif final == "C":
            self.column = min(self.column + first, COLUMNS - 1)
        elif final == "D":
            self.column = max(self.column - first, 0)
        elif final == "K":
            span = {0: range(self.column, COLUMNS), 1: range(0, self.column + 1), 2: range(COLUMNS)}
            for column in span.get(numbers[0], ()):
                self.cells[self.row][column] = " "
        elif final == "J":
            rows = {0: range(self.row + 1, ROWS), 1: range(0, self.row), 2: range(ROWS)}.get(numbers[0], ())
            if numbers[0] == 0:
                self.control(b"0", b"K")
            for row in rows:
                self.cells[row] = [" "] * COLUMNS
        elif final == "X":
            for column in range(self.column, min(self.column + first, COLUMNS)):
                self.cells[self.row][column] = " "
        elif final == "b":
            for _ in range(first):
                self.put(self.last)

    def text(self, column, row, length):
        return "".join(self.cells[row - 1][column - 1:column - 1 + length])


class Session:
    """One program on a pseudo-terminal of 80x25, its output counted."""

    def __init__(self, argv, folder, env=None):
        self.started = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.chdir(folder)
            os.execve(argv[0], argv, env if env is not None else os.environ)
        self.pid, self.fd = pid, fd
        self.output = bytearray()
        self.arrivals = []  # (the output's length after a read, when that read returned)
        self.screen = Screen()
        self.searched = 0
        self.status = None
        self.rusage = None

    def read(self, timeout):
        """Reads what arrives within `timeout` seconds; False at the end."""
        ready, _, _ = select.select([self.fd], [], [], max(timeout, 0))
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.output += data
        self.arrivals.append((len(self.output), time.monotonic()))
        self.screen.feed(data)
        return True

    def arrival(self, offset):
        """When the byte at `offset` of the output arrived: the time of the
        read that brought it, before this script looked at it."""
        index = bisect.bisect_right(self.arrivals, offset, key=lambda arrival: arrival[0])
        return self.arrivals[min(index, len(self.arrivals) - 1)][1]

    def first_byte_after(self, offset, timeout=10.0):
        """When the first byte past `offset` arrived, waiting for it."""
        deadline = time.monotonic() + timeout
        while len(self.output) <= offset:
            if time.monotonic() > deadline or not self.read(deadline - time.monotonic()):
                raise TimeoutError("no output came")
        return self.arrival(offset)

    def wait_for(self, marker, timeout=10.0):
        """The time at which `marker` arrived in the output after the last
        match; raises when it does not come."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.output.find(marker, max(self.searched - len(marker), 0))
            if found >= 0:
                self.searched = found + len(marker)
                return self.arrival(self.searched - 1)
            if time.monotonic() > deadline or not self.read(deadline - time.monotonic()):
                raise TimeoutError(f"{marker!r} did not come; the last output: {bytes(self.output[-300:])!r}")

    def wait_for_screen(self, shows, timeout=10.0):
        """The time at which the output that makes the screen satisfy
        `shows` arrived (the screen model's own time not counted)."""
        deadline = time.monotonic() + timeout
        while not shows(self.screen):
            if time.monotonic() > deadline or not self.read(deadline - time.monotonic()):
                raise TimeoutError(f"the screen did not come; rows: {[''.join(r) for r in self.screen.cells]}")
        return self.arrivals[-1][1] if self.arrivals else time.monotonic()

    def last_byte_before_quiet(self, offset, seconds):
        """When the last byte past `offset` arrived before the output went
        quiet for `seconds`: the program has sent all it had and waits."""
        self.quiet(seconds)
        return self.arrival(len(self.output) - 1) if len(self.output) > offset else None

    def quiet(self, seconds=0.15, timeout=10.0):
        """Reads until no output came for `seconds`; returns the bytes read."""
        before = len(self.output)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            length = len(self.output)
            if not self.read(seconds):
                break
            if len(self.output) == length:
                break
        self.searched = len(self.output)
        return len(self.output) - before

    def send(self, keys):
        os.write(self.fd, keys)

    def cpu_seconds(self):
        return process_cpu_seconds(self.pid)

    def mapped_libraries(self):
        with open(f"/proc/{self.pid}/maps") as maps:
            return {line.split()[-1] for line in maps if ".so" in line.split()[-1]}

    def peak_memory(self):
        """The peak resident memory of the program so far, in MiB (the
        pseudo-terminal's fork of this script before the exec not counted)."""
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
        return None

    def finish(self, timeout=5.0):
        """Waits for the program's end (ends it after `timeout`); returns the
        peak resident memory in KiB."""
        deadline = time.monotonic() + timeout
        while self.status is None:
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status, self.rusage = status, rusage
                break
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                deadline += 5
            self.read(0.01)
        os.close(self.fd)
        return self.rusage.ru_maxrss


def process_cpu_seconds(pid):
    """The CPU time of `pid` in seconds, to the nanosecond: its CPU-time
    clock, which counts every thread, also those that have ended. Where the
    clock cannot be read, the threads' own figures (/proc/PID/task/*/
    schedstat, nanoseconds) of the threads that still run."""
    try:
        return time.clock_gettime(((~pid) << 3) | 2)  # the process's CPU-time clock (CPUCLOCK_SCHED)
    except OSError:
        pass
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0]) / 1e9
        except (FileNotFoundError, IndexError, ValueError):
            pass
    return total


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


def stop(session):
    """Ends the program; returns its peak memory in MiB."""
    peak = session.peak_memory()
    os.kill(session.pid, signal.SIGTERM)
    session.finish()
    if getattr(session, "x_server", None):
        session.x_server.close()
    return peak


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


# --- dopewars -t ----------------------------------------------------------

class Dopewars:
    name = "dopewars"

    def __init__(self, days):
        self.folder = temporary_folder("vomp-bench-dopewars.")
        self.config = os.path.join(self.folder, "dopewars.cfg")
        with open(self.config, "w") as config:
            config.write(f"NumTurns={days + 50}\n")

    def start(self):
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        argv = [DOPEWARS, "-t", "-n", "-P", "Bench", "-u", "none", "-g", self.config,
                "-f", os.path.join(self.folder, "scores")]
        return Session(argv, self.folder, env)

    @staticmethod
    def first_screen(session):
        return session.wait_for(DOPEWARS_TITLE)

    @staticmethod
    def memory_at_rest(session):
        session.quiet()
        return session.peak_memory()

    def at_rest(self):
        session = self.start()
        session.wait_for(DOPEWARS_TITLE)
        session.quiet()
        session.send(b" ")
        self.to_prompt(session)
        return session

    @staticmethod
    def date(screen):
        return screen.text(1, 1, 16)

    @staticmethod
    def to_prompt(session, date_before=None):
        """Answers the questions between a jet and the next day's prompt;
        the time the prompt arrived with a new date, and the keys it took.
        A key goes only to a question that shows, and one at a time: typed
        during dopewars' subway animation it would answer the next question
        before the bench has seen it."""
        def shows(screen):
            return (any("Will you B>uy" in "".join(row) for row in screen.cells) and
                    (date_before is None or Dopewars.date(screen) != date_before))

        keys = 0
        answered = -1  # the output's length at the last key
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                return session.wait_for_screen(shows, timeout=0.02), keys
            except TimeoutError:
                if len(session.output) == answered:
                    continue
                rows = "".join("".join(row) for row in session.screen.cells)
                key = (b"r" if "R>un" in rows else b"d" if "D>eal" in rows else b" " if "any key" in rows
                       else b"n" if "Yes/No" in rows or "Y>es" in rows else None)
                # A question of another kind: a no, once dopewars has been
                # quiet for a while.
                if key is None and time.monotonic() - session.arrivals[-1][1] > 1.5:
                    key = b"n"
                if key is None:
                    continue
                answered = len(session.output)
                session.send(key)
                keys += 1
        raise TimeoutError("dopewars did not come back to its prompt: " +
                           repr(["".join(row) for row in session.screen.cells]))

    def day_game(self, days, figures):
        """A jet a day, between the Ghetto and Central Park (past the
        Bronx, where the loan shark asks): from the district's key to the
        first byte of the new day, and to the last byte before it waits for
        a key (its first question of the day, or its prompt)."""
        session = self.at_rest()
        session.quiet()
        cpu_before = session.cpu_seconds()
        played = 0
        # A game may end before its days are over (the cops win a fight):
        # the figures are then of the days played.
        try:
            for day in range(days):
                length = len(session.output)
                date_before = Dopewars.date(session.screen)
                session.send(b"j")
                session.wait_for_screen(lambda screen: any("Where to" in "".join(row) for row in screen.cells),
                                        timeout=2)
                session.quiet(0.02)
                asked = len(session.output)
                sent = time.monotonic()
                session.send(b"23"[day % 2:day % 2 + 1])
                first = session.first_byte_after(asked, timeout=2)
                # Its subway animation sends a frame every 0.1 s; then
                # comes what asks the next question or prompts.
                complete = session.last_byte_before_quiet(asked, 0.25)
                figures.setdefault("first byte", []).append(1000 * (first - sent))
                figures.setdefault("complete", []).append(1000 * (complete - sent))
                Dopewars.to_prompt(session, date_before)
                session.quiet(0.02)
                figures.setdefault("bytes", []).append(len(session.output) - length)
                played += 1
        except (TimeoutError, FileNotFoundError, ProcessLookupError):
            pass
        if played:
            try:
                figures.setdefault("cpu", []).append(1000 * (session.cpu_seconds() - cpu_before) / played)
            except (OSError, ProcessLookupError):
                pass
        try:
            figures.setdefault("memory", []).append(stop(session))
        except (FileNotFoundError, ProcessLookupError):
            session.finish()
        figures.setdefault("days", []).append(played)


# --- dosbox under Xvfb ----------------------------------------------------

class XServer:
    """An Xvfb of its own for one program, so that the CPU the server spends
    drawing the program's window is counted with the program's."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen([XVFB, "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                         "-nolisten", "tcp", "-noreset"],
                                        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.process.wait()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait()


class Dosbox:
    """dosbox at its DOS prompt, started with a command that writes a file
    once its shell runs, on an X server of its own."""

    name = "dosbox"

    def start(self):
        server = XServer()
        atexit.register(server.close)
        env = dict(os.environ, DISPLAY=server.display, SDL_AUDIODRIVER="dummy",
                   HOME=temporary_folder("vomp-bench-home."))
        folder = temporary_folder("vomp-bench-dosbox.")
        self.ready = os.path.join(folder, "READY.TXT")
        argv = [DOSBOX, "-c", f"mount c {folder}", "-c", "c:", "-c", "echo ready>ready.txt"]
        session = Session(argv, folder, env)
        session.x_server = server
        cpu_of_dosbox = session.cpu_seconds
        session.cpu_seconds = lambda: cpu_of_dosbox() + process_cpu_seconds(server.process.pid)
        return session

    def first_screen(self, session):
        deadline = time.monotonic() + 20
        while not os.path.exists(self.ready) and not os.path.exists(self.ready.lower()):
            session.read(0.001)
            if time.monotonic() > deadline:
                raise TimeoutError(f"dosbox did not reach its prompt: {bytes(session.output[-300:])!r}")
        return time.monotonic()

    @staticmethod
    def memory_at_rest(session):
        time.sleep(0.5)
        return session.peak_memory()

    def at_rest(self):
        session = self.start()
        self.first_screen(session)
        return session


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
