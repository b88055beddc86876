"""A program behind an 80x25 pseudo-terminal, as the benchmark sees it: its
bytes read into a model of the screen, the times they came, its CPU and its
memory. Used by bench.py for vomp and its peers."""

import atexit
import bisect
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import tempfile
import termios
import time

COLUMNS, ROWS = 80, 25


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


def stop(session):
    """Ends the program; returns its peak memory in MiB."""
    peak = session.peak_memory()
    os.kill(session.pid, signal.SIGTERM)
    session.finish()
    if getattr(session, "x_server", None):
        session.x_server.close()
    return peak
