#!/usr/bin/env python3
"""The window beside the terminal and a PC emulator: what each costs.

For vomp in its window (on a virtual X display, Xvfb), vomp in a terminal
(a pseudo-terminal of 80x25) and, when it is installed, dosbox at its
prompt (in the same virtual display), prints side by side the medians of
five runs of:

- exec to first frame: from starting the program to its window being mapped
  (the window is mapped for the first frame, which follows at once), or to
  the intro's "pReZEnTz:" arriving on the terminal;
- CPU at rest: the share of one core used while the program waits at the
  intro's first screen for a key (nothing moves there but the blinking
  cursor, as at the main menu), without music and with it (SDL's dummy
  audio driver, which mixes in real time and plays nowhere); and the X
  server's share over the same seconds, for the programs in a window;
- peak memory: the resident set's high-water mark (VmHWM).

With --stars, also the window in the intro's star phase (a key at the
first screen through XTEST, then the title's dots until the stars come).

CPU is read from /proc/PID/task/*/schedstat (nanoseconds, all threads).
The runs of the programs take turns, round after round. A benchmark, not a
test: it asserts nothing. Standard library only.
"""

import argparse
import ctypes
import fcntl
import os
import select
import shutil
import statistics
import struct
import subprocess
import tempfile
import termios
import time

RUNS = 5
SETTLE_SECONDS = 1.0
IDLE_SECONDS = 5.0
STARS_AFTER_SECONDS = 95  # from the key at the first screen: 1000 quiet passes and the dots
TIMEOUT_SECONDS = 15.0
NO_SOUND, SOUND_BLASTER = "112", "2"  # the setup.cfg choices


def cpu_seconds(pid):
    """The CPU time of all of the process's threads, to the nanosecond."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def peak_memory_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class VirtualDisplay:
    """Xvfb, and a watch for the windows mapped on it (libX11 through ctypes)."""

    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            self.name = ":" + numbers.readline().strip()
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        for function in ("XFlush", "XPending", "XConnectionNumber"):
            getattr(self.x11, function).argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(self.name.encode())
        root = self.x11.XDefaultRootWindow(self.connection)
        self.x11.XSelectInput(self.connection, root, self.SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XFlush(self.connection)
        self.event = ctypes.create_string_buffer(192)

    def _mapped(self):
        found = False
        while self.x11.XPending(self.connection) > 0:
            self.x11.XNextEvent(self.connection, self.event)
            found = found or struct.unpack_from("i", self.event.raw)[0] == self.MAP_NOTIFY
        return found

    def press_key(self, keysym):
        """A key press and release through XTEST, to the window under the pointer
        (the middle of the screen, where the window opens)."""
        test = ctypes.CDLL("libXtst.so.6")
        test.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        code = self.x11.XKeysymToKeycode(self.connection, keysym)
        for down in (1, 0):
            test.XTestFakeKeyEvent(self.connection, code, down, 0)
        self.x11.XFlush(self.connection)

    def forget_events(self):
        self._mapped()

    def wait_for_map(self, deadline):
        """The moment the next window is mapped, or None at the deadline."""
        descriptor = self.x11.XConnectionNumber(self.connection)
        while time.monotonic() < deadline:
            if self._mapped():
                return time.monotonic()
            select.select([descriptor], [], [], max(0.0, deadline - time.monotonic()))
        return None

    def close(self):
        self.server.terminate()
        self.server.wait()


def at_rest(process, drain=None, server=None):
    """Idle CPU (share of a core), the X server's over the same time, and
    peak memory once the program rests."""
    def sleep(seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if drain is None:
                time.sleep(end - time.monotonic())
            else:
                drain(end - time.monotonic())
    sleep(SETTLE_SECONDS)
    server_before = cpu_seconds(server.pid) if server else 0.0
    cpu_before, wall_before = cpu_seconds(process.pid), time.monotonic()
    sleep(IDLE_SECONDS)
    wall = time.monotonic() - wall_before
    idle = (cpu_seconds(process.pid) - cpu_before) / wall
    server_idle = (cpu_seconds(server.pid) - server_before) / wall if server else float("nan")
    return idle, peak_memory_mib(process.pid), server_idle


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def game_folder(build, data, setup_choice):
    folder = tempfile.mkdtemp(prefix="vomp-bench-")
    shutil.copy(data, os.path.join(folder, "vomp.dat"))
    shutil.copy(os.path.join(build, "vomp.cfg"), os.path.join(folder, "vomp.cfg"))
    with open(os.path.join(folder, "setup.cfg"), "w", newline="") as setup:
        setup.write(setup_choice + "\r\n")
    return folder


def run_in_window(display, command, folder, extra_environment=None, before_rest=None):
    environment = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER="dummy", **(extra_environment or {}))
    display.forget_events()
    start = time.monotonic()
    process = subprocess.Popen(command, cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped = display.wait_for_map(start + TIMEOUT_SECONDS)
        if mapped is None:
            raise RuntimeError(f"{command[0]} showed no window")
        if before_rest:
            before_rest()
        idle, memory, server_idle = at_rest(process, server=display.server)
        return mapped - start, idle, memory, server_idle
    finally:
        stop(process)


def run_in_terminal(vomp, folder):
    controller, terminal = os.openpty()
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    environment = dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="dummy")
    environment.pop("VOMP_DISPLAY", None)
    start = time.monotonic()
    process = subprocess.Popen([vomp], cwd=folder, env=environment, stdin=terminal, stdout=terminal,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(terminal)

    def drain(seconds):
        readable, _, _ = select.select([controller], [], [], max(0.0, seconds))
        return os.read(controller, 65536) if readable else b""

    try:
        shown = b""
        while b"pReZEnTz:" not in shown:
            if time.monotonic() > start + TIMEOUT_SECONDS:
                raise RuntimeError("the intro did not reach the terminal")
            shown += drain(start + TIMEOUT_SECONDS - time.monotonic())
        first_frame = time.monotonic() - start
        idle, memory, _ = at_rest(process, drain)
        return first_frame, idle, memory, float("nan")
    finally:
        stop(process)
        os.close(controller)


def medians(runs):
    return [statistics.median(figures) for figures in zip(*runs)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the build folder holding vomp and vomp.cfg")
    parser.add_argument("--data", required=True, help="the hall of fame vomp.dat delivered with the game")
    parser.add_argument("--runs", type=int, default=RUNS, help=f"runs of each program ({RUNS})")
    parser.add_argument("--stars", action="store_true",
                        help=f"also the window in the intro's star phase (each run waits {STARS_AFTER_SECONDS} s for it)")
    arguments = parser.parse_args()
    vomp = os.path.join(arguments.build, "vomp")

    display = VirtualDisplay()
    folders = {choice: game_folder(arguments.build, arguments.data, choice) for choice in (NO_SOUND, SOUND_BLASTER)}
    home = tempfile.mkdtemp(prefix="vomp-bench-home-")  # dosbox writes its configuration there
    try:
        figures = {}
        runs = {}
        dosbox = shutil.which("dosbox")
        for _ in range(arguments.runs):
            for choice in (NO_SOUND, SOUND_BLASTER):
                runs.setdefault(("window", choice), []).append(
                    run_in_window(display, [vomp], folders[choice], {"VOMP_DISPLAY": "window"}))
                runs.setdefault(("terminal", choice), []).append(run_in_terminal(vomp, folders[choice]))
            if dosbox:
                runs.setdefault(("dosbox", NO_SOUND), []).append(
                    run_in_window(display, [dosbox], home, {"HOME": home}))
        if arguments.stars:
            def to_the_stars():
                time.sleep(1.0)
                display.press_key(0x78)  # x: past the first screen, to the title and its dots
                time.sleep(STARS_AFTER_SECONDS)
            for _ in range(arguments.runs):
                runs.setdefault(("window", "stars"), []).append(
                    run_in_window(display, [vomp], folders[NO_SOUND], {"VOMP_DISPLAY": "window"}, to_the_stars))
        figures = {key: medians(found) for key, found in runs.items()}
    finally:
        display.close()
        for folder in (*folders.values(), home):
            shutil.rmtree(folder, ignore_errors=True)

    columns = ["window", "terminal"] + (["dosbox"] if ("dosbox", NO_SOUND) in figures else [])

    def cell(column, choice, index, form):
        found = figures.get((column, choice))
        return form(found[index]) if found else "-"

    rows = [
        ("exec to first frame", NO_SOUND, 0, lambda value: f"{value * 1000:.1f} ms"),
        ("CPU at rest, no music", NO_SOUND, 1, lambda value: f"{value * 100:.3f} %"),
        ("  X server meanwhile", NO_SOUND, 3, lambda value: "-" if value != value else f"{value * 100:.3f} %"),
        ("CPU at rest, music", SOUND_BLASTER, 1, lambda value: f"{value * 100:.3f} %"),
        ("  X server meanwhile", SOUND_BLASTER, 3, lambda value: "-" if value != value else f"{value * 100:.3f} %"),
        ("star phase, no music", "stars", 1, lambda value: f"{value * 100:.3f} %"),
        ("  X server meanwhile", "stars", 3, lambda value: f"{value * 100:.3f} %"),
        ("peak memory, no music", NO_SOUND, 2, lambda value: f"{value:.1f} MiB"),
        ("peak memory, music", SOUND_BLASTER, 2, lambda value: f"{value:.1f} MiB"),
    ]
    print(f"medians of {arguments.runs} runs, taking turns; at rest over {IDLE_SECONDS:.0f} s at the intro's first screen, "
          "its cursor blinking (dosbox: at its prompt, its emulated sound always on)")
    print(f"{'':24}" + "".join(f"{column:>14}" for column in columns) +
          (f"{'window/dosbox':>15}" if "dosbox" in columns else ""))
    for label, choice, index, form in rows:
        if choice == "stars" and ("window", "stars") not in figures:
            continue
        line = f"{label:24}" + "".join(f"{cell(column, choice, index, form):>14}" for column in columns)
        window, peer = figures.get(("window", choice)), figures.get(("dosbox", NO_SOUND))
        if "dosbox" in columns and window and peer and choice == NO_SOUND and peer[index] > 0:
            line += f"{window[index] / peer[index]:>15.3f}"
        print(line)


if __name__ == "__main__":
    main()
