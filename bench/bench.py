#!/usr/bin/env python3
"""The game's speed and size behind an 80x25 pseudo-terminal, beside its peers.

Runs vomp (and setup) from a build folder, and when they are installed
dopewars -t and dosbox (at its prompt, under Xvfb), and prints one table of
medians. Nothing is asserted; this is a benchmark, not a test.

    bench/bench.py --build build/release [--rest-seconds 10] [--runs 5]
"""

import argparse
import atexit
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import socket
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
        self.screen.feed(data)
        return True

    def wait_for(self, marker, timeout=10.0):
        """The time at which `marker` shows in the output after the last
        match; raises when it does not come."""
        deadline = time.monotonic() + timeout
        while True:
            found = self.output.find(marker, max(self.searched - len(marker), 0))
            if found >= 0:
                self.searched = found + len(marker)
                return time.monotonic()
            if time.monotonic() > deadline or not self.read(deadline - time.monotonic()):
                raise TimeoutError(f"{marker!r} did not come; the last output: {bytes(self.output[-300:])!r}")

    def wait_for_screen(self, shows, timeout=10.0):
        """The time at which the screen first satisfies `shows`."""
        deadline = time.monotonic() + timeout
        while not shows(self.screen):
            if time.monotonic() > deadline or not self.read(deadline - time.monotonic()):
                raise TimeoutError(f"the screen did not come; rows: {[''.join(r) for r in self.screen.cells]}")
        return time.monotonic()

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
    """User and system time of every thread of `pid`, in seconds."""
    total = 0
    tick = os.sysconf("SC_CLK_TCK")
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0]) / 1e9
        except (FileNotFoundError, IndexError, ValueError):
            with open(f"/proc/{pid}/task/{task}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
                total += (int(fields[11]) + int(fields[12])) / tick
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
    return peak


def progress(what):
    print(f"measuring {what}...", file=sys.stderr, flush=True)


def median(values):
    values = [value for value in values if value is not None]
    return statistics.median(values) if values else None


def rest_cpu(start, seconds, runs):
    """CPU percent of a core over `seconds` at rest, `runs` sessions side by
    side (at rest they do not compete)."""
    sessions = [start() for _ in range(runs)]
    before = [session.cpu_seconds() for session in sessions]
    began = time.monotonic()
    end = began + seconds
    while time.monotonic() < end:
        for session in sessions:
            session.read(0.01)
    elapsed = time.monotonic() - began
    after = [session.cpu_seconds() for session in sessions]
    for session in sessions:
        stop(session)
    return median([100.0 * (a - b) / elapsed for a, b in zip(after, before)])


def measure_vomp(vomp, args, table, notes):
    progress("vomp: start-up, memory and exit")
    runs = args.runs
    first_screen = {False: [], True: []}
    libraries = {False: [], True: []}
    memory = {False: [], True: []}
    exits = {False: [], True: []}
    for _ in range(runs):
        for music in (False, True):
            session = vomp.start(music)
            shown = session.wait_for(INTRO)
            first_screen[music].append(1000 * (shown - session.started))
            libraries[music].append(len(session.mapped_libraries()))
            session.send(b" ")
            session.quiet(0.6)
            session.send(b"x")
            session.wait_for(MAIN_MENU)
            session.quiet()
            memory[music].append(session.peak_memory())
            session.send(b"\x1b")
            thanked = session.wait_for(THANK_YOU)
            session.finish()
            exits[music].append(1000 * (time.monotonic() - thanked))
    setup_first = []
    setup_libraries = []
    for _ in range(runs):
        session = vomp.setup_start()
        shown = session.wait_for(SETUP_FIRST)
        setup_first.append(1000 * (shown - session.started))
        setup_libraries.append(len(session.mapped_libraries()))
        stop(session)
    table.row("exec to first full screen, no sound (ms)", median(first_screen[False]), "start")
    table.row("exec to first full screen, music (ms)", median(first_screen[True]), "start")
    table.row("  setup, exec to first screen (ms)", median(setup_first))
    table.row("shared libraries mapped, no sound", median(libraries[False]))
    table.row("shared libraries mapped, music", median(libraries[True]))
    table.row("  setup, shared libraries mapped", median(setup_libraries))
    table.row("peak memory at the main menu, no sound (MiB)", median(memory[False]), "memory")
    table.row("peak memory at the main menu, music (MiB)", median(memory[True]), "memory")
    table.row("thank-you line to exit, no sound (ms)", median(exits[False]))
    table.row("thank-you line to exit, music (ms)", median(exits[True]))

    seconds = args.rest_seconds
    progress("vomp: CPU at rest")
    table.row(f"CPU at rest {seconds:g} s, main menu, no sound (%)",
              rest_cpu(lambda: vomp.at_main_menu(False), seconds, runs), "rest")
    table.row(f"CPU at rest {seconds:g} s, main menu, music (%)",
              rest_cpu(lambda: vomp.at_main_menu(True), seconds, runs), "rest")
    table.row(f"CPU at rest {seconds:g} s, status screen, no sound (%)",
              rest_cpu(lambda: vomp.at_status_screen(False), seconds, runs), "rest")
    table.row(f"CPU at rest {seconds:g} s, status screen, music (%)",
              rest_cpu(lambda: vomp.at_status_screen(True), seconds, runs), "rest")

    progress("vomp: terminal bytes and the music key")
    unchanged, change, day = [], [], []
    info_alone, music_off, music_on = [], [], []
    for _ in range(runs):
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
        length = len(session.output)
        session.send(b"h")
        reach_status_screen(session, day_shown(session.screen))
        session.quiet()
        day.append(len(session.output) - length)
        stop(session)
    table.row("bytes to the terminal, unchanged redraw", median(unchanged))
    table.row("bytes to the terminal, screen change (T)", median(change))
    table.row("bytes to the terminal, a day's refresh (H)", median(day), "day bytes")
    table.row("T, key to the info screen (ms)", median(info_alone))
    table.row("M (music off) and T, keys to the info screen (ms)", median(music_off))
    table.row("M (music on) and T, keys to the info screen (ms)", median(music_on))

    measure_day_game(vomp, args, table)
    if args.stars:
        measure_stars(vomp, runs, table)
    else:
        notes.append("skipped: the star phase (--no-stars)")


def measure_day_game(vomp, args, table):
    progress(f"vomp: a game of {args.days} days")
    per_day, cpu_per_day, memory = [], [], []
    for _ in range(args.runs):
        session = vomp.at_status_screen(False)
        cpu_before = session.cpu_seconds()
        latencies = []
        for _day in range(args.days):
            sent = time.monotonic()
            day_before = day_shown(session.screen)
            session.send(b"h")
            shown, keys = reach_status_screen(session, day_before)
            if keys == 0:
                latencies.append(1000 * (shown - sent))
            session.quiet(0.02)
        cpu = session.cpu_seconds() - cpu_before
        memory.append(stop(session))
        per_day.append(median(latencies))
        cpu_per_day.append(1000 * cpu / args.days)
    table.row(f"ms per game day, key to the next day's screen ({args.days} days)", median(per_day), "day ms")
    table.row(f"CPU ms per game day ({args.days} days)", median(cpu_per_day), "day cpu")
    table.row(f"peak memory after {args.days} days, no sound (MiB)", median(memory), "game memory")


def measure_stars(vomp, runs, table):
    """The intro's dots take 1300 x 70 ms before the stars begin: the runs
    wait for them side by side, then measure 5 s of stars each."""
    progress("vomp: the intro's stars (the dots before them take 91 s)")
    sessions = []
    for _ in range(runs):
        session = vomp.start(False)
        session.wait_for(INTRO)
        session.send(b" ")
        sessions.append(session)
    began = time.monotonic()
    # The dots: one cell every 70 ms. The stars come every 5 ms.
    while time.monotonic() - began < 150:
        for session in sessions:
            session.read(0.005)
        if all(session.output.count(b"*") > 50 for session in sessions):
            break
    window = 5.0
    before = [(session.cpu_seconds(), len(session.output)) for session in sessions]
    start = time.monotonic()
    while time.monotonic() - start < window:
        for session in sessions:
            session.read(0.002)
    elapsed = time.monotonic() - start
    cpu = []
    rate = []
    for session, (cpu_before, bytes_before) in zip(sessions, before):
        cpu.append(100 * (session.cpu_seconds() - cpu_before) / elapsed)
        rate.append((len(session.output) - bytes_before) / elapsed / 1024)
        stop(session)
    table.row("star phase, CPU (%)", median(cpu))
    table.row("star phase, KiB/s to the terminal", median(rate))


# --- dopewars -t ----------------------------------------------------------

class Dopewars:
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

    def at_prompt(self):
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
        """Answers the screens between a jet and the next day's prompt; the
        time the prompt shows with a new date."""
        def shows(screen):
            return (any("Will you B>uy" in "".join(row) for row in screen.cells) and
                    (date_before is None or Dopewars.date(screen) != date_before))

        for keys in range(60):
            try:
                return session.wait_for_screen(shows, timeout=0.02), keys
            except TimeoutError:
                rows = "".join("".join(row) for row in session.screen.cells)
                if "R>un" in rows:
                    session.send(b"r")
                elif "D>eal" in rows:
                    session.send(b"d")
                elif "any key" in rows:
                    session.send(b" ")
                else:
                    session.send(b"n")
        raise TimeoutError("dopewars did not come back to its prompt: " +
                           repr(["".join(row) for row in session.screen.cells]))


def measure_dopewars(args, table):
    dopewars = Dopewars(args.days)
    first, memory = [], []
    for _ in range(args.runs):
        session = dopewars.start()
        shown = session.wait_for(DOPEWARS_TITLE)
        first.append(1000 * (shown - session.started))
        session.quiet()
        memory.append(stop(session))
    table.peer("dopewars", "start", median(first))
    table.peer("dopewars", "memory", median(memory))
    table.peer("dopewars", "rest", rest_cpu(dopewars.at_prompt, args.rest_seconds, args.runs))

    # A jet takes dopewars about 0.8 s before its next prompt, whatever the
    # keys: its figures per day come from the first 20 days of each game.
    peer_days = min(args.days, 20)
    day_bytes, per_day, cpu_per_day, game_memory, dopewars_days = [], [], [], [], []
    for _ in range(args.runs):
        session = dopewars.at_prompt()
        session.quiet()
        cpu_before = session.cpu_seconds()
        latencies = []
        days = 0
        # A game may end before its days are over (the cops win a fight):
        # the figures are then of the days played.
        try:
            for day in range(peer_days):
                length = len(session.output)
                date_before = Dopewars.date(session.screen)
                session.send(b"j")
                session.wait_for_screen(lambda screen: any("Where to" in "".join(row) for row in screen.cells),
                                        timeout=2)
                session.send(b"23"[day % 2:day % 2 + 1])  # past the Bronx, where the loan shark asks
                sent = time.monotonic()
                shown = session.wait_for_screen(lambda screen: Dopewars.date(screen) != date_before, timeout=2)
                latencies.append(1000 * (shown - sent))
                Dopewars.to_prompt(session, date_before)
                session.quiet(0.02)
                day_bytes.append(len(session.output) - length)
                days += 1
        except (TimeoutError, FileNotFoundError, ProcessLookupError):
            pass
        if days:
            try:
                cpu_per_day.append(1000 * (session.cpu_seconds() - cpu_before) / days)
            except (FileNotFoundError, ProcessLookupError):
                pass
            per_day.append(median(latencies))
        try:
            game_memory.append(stop(session))
        except (FileNotFoundError, ProcessLookupError):
            session.finish()
        dopewars_days.append(days)
    table.peer("dopewars", "day bytes", median(day_bytes))
    table.peer("dopewars", "day ms", median(per_day))
    table.peer("dopewars", "day cpu", median(cpu_per_day))
    table.peer("dopewars", "game memory", median(game_memory))
    return f"dopewars: per-day figures from {min(dopewars_days)} to {max(dopewars_days)} days of each game"


# --- dosbox under Xvfb ----------------------------------------------------

def start_xvfb():
    """An Xvfb of our own on the first display number that is free (one
    whose number another server holds makes Xvfb exit at once)."""
    for display in range(70, 200):
        if os.path.exists(f"/tmp/.X11-unix/X{display}") or os.path.exists(f"/tmp/.X{display}-lock"):
            continue
        # No reset when a client leaves: the probe below is one.
        xvfb = subprocess.Popen([XVFB, f":{display}", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                 "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while xvfb.poll() is None and time.monotonic() < deadline:
            if x_server_answers(display):
                time.sleep(0.5)
                if xvfb.poll() is None:
                    return xvfb, display
            time.sleep(0.05)
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()
    raise RuntimeError("Xvfb did not start")


def x_server_answers(display):
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        try:
            connection.connect(f"/tmp/.X11-unix/X{display}")
            return True
        except OSError:
            return False


def measure_dosbox(args, table):
    xvfb, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy",
                   HOME=temporary_folder("vomp-bench-home."))

        def start():
            folder = temporary_folder("vomp-bench-dosbox.")
            ready = os.path.join(folder, "READY.TXT")
            argv = [DOSBOX, "-c", f"mount c {folder}", "-c", "c:", "-c", "echo ready>ready.txt"]
            session = Session(argv, folder, env)
            deadline = time.monotonic() + 20
            while not os.path.exists(ready) and not os.path.exists(ready.lower()):
                session.read(0.001)
                if time.monotonic() > deadline:
                    stop(session)
                    raise TimeoutError(f"dosbox did not reach its prompt: {bytes(session.output[-300:])!r}")
            session.prompt_time = time.monotonic()
            return session

        first, memory = [], []
        for _ in range(args.runs):
            session = start()
            first.append(1000 * (session.prompt_time - session.started))
            time.sleep(0.5)
            memory.append(stop(session))
        table.peer("dosbox", "start", median(first))
        table.peer("dosbox", "memory", median(memory))
        table.peer("dosbox", "rest", rest_cpu(start, args.rest_seconds, args.runs))
    finally:
        xvfb.terminate()
        xvfb.wait()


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
                        help="measure only these (may be given more than once)")
    args = parser.parse_args()
    args.only = args.only or ["vomp", "dopewars", "dosbox"]

    vomp = Vomp(args.build)
    if not os.path.exists(vomp.program):
        sys.exit(f"no vomp in {args.build}: build it first")
    table = Table()
    notes = []
    if "vomp" in args.only:
        measure_vomp(vomp, args, table, notes)
    peers = (("dopewars", DOPEWARS and (lambda: notes.append(measure_dopewars(args, table))), "not installed"),
             ("dosbox", DOSBOX and XVFB and (lambda: measure_dosbox(args, table)),
              "not installed" if not DOSBOX else "Xvfb not installed"))
    for name, measure, missing in peers:
        if name not in args.only:
            continue
        if not measure:
            notes.append(f"skipped: {name}, {missing}")
            continue
        progress(name)
        try:
            measure()
        except Exception as failure:  # a peer that misbehaves costs its column, not the table
            notes.append(f"{name}: stopped by {type(failure).__name__}: {str(failure)[:200]}")
    print(f"medians of {args.runs} runs; ratio = vomp / peer")
    table.print()
    for note in notes:
        print(note)


if __name__ == "__main__":
    main()
