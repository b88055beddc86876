"""The peers that bench.py measures vomp beside, when they are installed:
dopewars in its text mode, and dosbox at its prompt on an Xvfb of its own."""

import atexit
import os
import shutil
import subprocess
import time

from pty_session import Session, process_cpu_seconds, stop, temporary_folder

DOPEWARS = shutil.which("dopewars") or ("/usr/games/dopewars" if os.path.exists("/usr/games/dopewars") else None)
DOSBOX = shutil.which("dosbox") or ("/usr/games/dosbox" if os.path.exists("/usr/games/dosbox") else None)
XVFB = shutil.which("Xvfb")
DOPEWARS_TITLE = b"Press any key..."
DOPEWARS_PROMPT = b"Will you B>uy"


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
