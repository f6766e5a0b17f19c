"""Runs DOS command lines in a headless DOSBox 0.74 and reads back what they did.

    from harness import run_dos, run_many, State
    r = run_dos("KROMAT /S 6:63:0:0", redirect=False)
    r.status, r.output, r.state.dac[20], r.files["STATE.BIN"]

Each run gets its own directory and config, so runs may go in parallel
(run_many). The .COM programs of the build directory (env KROMAT_BUILD,
default ../../build beside this file) are copied in; the command's exit
status comes back through a chain of IF ERRORLEVEL in RUN.BAT, and PROBE.COM,
run last, leaves the adapter state in STATE.BIN (layout: tools/state_dump.h).

Helpers in the run directory: KEYS.COM (hex key words into the BIOS buffer),
SETMODE.COM (SETMODE 3, SETMODE 12: the mode number in hex).
"""

import concurrent.futures
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
TIMEOUT_SECONDS = 60
MAX_KEYS = 15
MAX_STATUS = 255

# tools/state_dump.h
STATE_FILE = "STATE.BIN"
MAGIC = b"KRSTATE1"
MODE, CURSOR_COLUMN, CURSOR_ROW, COLUMNS, ROWS, SEQUENCER_CLOCKING, FLAGS = 8, 9, 10, 11, 12, 13, 14
FLAG_FONT, FLAG_PLANES = 0x01, 0x02
DAC_OFFSET, PALETTE_OFFSET, BDA_OFFSET = 16, 784, 816
SCREEN_OFFSET, SCREEN_SIZE = 1072, 8000
FONT_OFFSET, FONT_SIZE = 9072, 4096
BASE_SIZE = 13168
PLANE_SIZE = 38400
FULL_SIZE = BASE_SIZE + 4 * PLANE_SIZE
SEQUENCER_SCREEN_OFF = 0x20

OUTPUT_FILE = "OUT.TXT"
INPUT_FILE = "IN.TXT"
STATUS_FILE = "RC.TXT"
BATCH_FILE = "RUN.BAT"


class DosboxError(RuntimeError):
    """DOSBox did not run the command line to its end."""


def build_dir():
    return Path(os.environ.get("KROMAT_BUILD", HERE / ".." / ".." / "build")).resolve()


class State:
    """The adapter state as PROBE.COM (or kromat-sim) dumped it."""

    def __init__(self, data):
        if len(data) < BASE_SIZE or data[:8] != MAGIC:
            raise ValueError("not a state dump (%d bytes)" % len(data))
        self.raw = bytes(data)
        self.mode = data[MODE]
        self.cursor = (data[CURSOR_COLUMN], data[CURSOR_ROW])
        self.columns = data[COLUMNS]
        self.rows = data[ROWS]
        self.sequencer_clocking = data[SEQUENCER_CLOCKING]
        self.refresh_on = (data[SEQUENCER_CLOCKING] & SEQUENCER_SCREEN_OFF) == 0
        self.dac = [tuple(data[DAC_OFFSET + 3 * i:DAC_OFFSET + 3 * i + 3]) for i in range(256)]
        self.palette = list(data[PALETTE_OFFSET:PALETTE_OFFSET + 16])
        self.overscan = data[PALETTE_OFFSET + 16]
        self.bda = bytes(data[BDA_OFFSET:BDA_OFFSET + 256])
        cells = min(self.columns * self.rows * 2, SCREEN_SIZE)
        self.screen = bytes(data[SCREEN_OFFSET:SCREEN_OFFSET + cells])
        self.font = bytes(data[FONT_OFFSET:FONT_OFFSET + FONT_SIZE]) if data[FLAGS] & FLAG_FONT else None
        self.planes = None
        if data[FLAGS] & FLAG_PLANES:
            if len(data) < FULL_SIZE:
                raise ValueError("state dump announces planes but is %d bytes" % len(data))
            self.planes = [bytes(data[BASE_SIZE + p * PLANE_SIZE:BASE_SIZE + (p + 1) * PLANE_SIZE]) for p in range(4)]

    def char_at(self, column, row):
        return self.screen[(row * self.columns + column) * 2]

    def attr_at(self, column, row):
        return self.screen[(row * self.columns + column) * 2 + 1]

    def text_lines(self):
        """The screen's rows as str (CP437 decoded), trailing blanks cut."""
        lines = []
        for row in range(self.rows):
            start = row * self.columns * 2
            chars = self.screen[start:start + self.columns * 2:2]
            lines.append(chars.decode("cp437").rstrip(" \0"))
        return lines

    def framebuffer(self):
        """640*480 colour numbers (row by row) from the planes of mode 12h."""
        if self.planes is None:
            raise ValueError("no planes in this dump (mode %02Xh)" % self.mode)
        pixels = bytearray(640 * 480)
        for p, plane in enumerate(self.planes):
            bit = 1 << p
            for i, byte in enumerate(plane):
                if byte:
                    base = i * 8
                    for k in range(8):
                        if byte & (0x80 >> k):
                            pixels[base + k] |= bit
        return bytes(pixels)


class Result:
    def __init__(self, status, output, state, files):
        self.status = status
        self.output = output
        self.state = state
        self.files = files

    def __repr__(self):
        return "Result(status=%r, output=%r)" % (self.status, self.output[:80])


def _batch(cmd, redirect, keys, stdin, before, after, probe):
    lines = ["@echo off"]
    lines += list(before)
    if keys:
        if len(keys) > MAX_KEYS:
            raise ValueError("the BIOS keyboard buffer holds %d keys at most" % MAX_KEYS)
        lines.append("KEYS " + " ".join("%04X" % k for k in keys))
    command = cmd
    if stdin is not None:
        command += " < " + INPUT_FILE
    if redirect:
        command += " > " + OUTPUT_FILE
    lines.append(command)
    # IF ERRORLEVEL N is true for any status >= N: the last SET wins.
    lines.append("set RC=0")
    lines += ["if errorlevel %d set RC=%d" % (n, n) for n in range(1, MAX_STATUS + 1)]
    lines.append("echo %%RC%% > %s" % STATUS_FILE)
    lines += list(after)
    if probe:
        lines.append("PROBE")
    lines.append("exit")
    return "\r\n".join(lines) + "\r\n"


def _config(directory, machine, cycles):
    return "\n".join([
        "[sdl]", "output=surface", "usescancodes=false",
        "[dosbox]", "machine=%s" % machine, "memsize=16", "captures=%s" % directory,
        "[cpu]", "core=auto", "cycles=%s" % cycles,
        "[mixer]", "nosound=true",
        "[speaker]", "pcspeaker=false", "tandy=off", "disney=false",
        "[sblaster]", "sbtype=none",
        "[gus]", "gus=false",
        "[midi]", "mpu401=none",
        "[dos]", "xms=true", "ems=true", "umb=true",
        "[autoexec]",
        'mount c "%s"' % directory,
        "c:",
        BATCH_FILE,
        "exit",
        "",
    ])


def run_dos(cmd, redirect=False, keys=(), stdin=None, files=None, before=(), after=(),
            machine="svga_s3", probe=True, cycles="max", timeout=TIMEOUT_SECONDS):
    """Runs `cmd` in a fresh DOSBox; see the module text and Result."""
    build = build_dir()
    programs = sorted(build.glob("*.COM"))
    if not programs:
        raise DosboxError("no .COM programs in %s (build the project first)" % build)
    with tempfile.TemporaryDirectory(prefix="kromat-dosbox-") as temp:
        run = Path(temp) / "run"
        run.mkdir()
        home = Path(temp) / "home"
        home.mkdir()
        for program in programs:
            shutil.copy(program, run / program.name)
        for name, data in (files or {}).items():
            (run / name).write_bytes(data)
        if stdin is not None:
            (run / INPUT_FILE).write_bytes(stdin)
        (run / BATCH_FILE).write_bytes(_batch(cmd, redirect, keys, stdin, before, after, probe).encode("ascii"))
        config = Path(temp) / "dosbox.conf"
        config.write_text(_config(run, machine, cycles))

        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=str(home))
        try:
            done = subprocess.run(["dosbox", "-conf", str(config)], cwd=temp, env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise DosboxError("DOSBox did not finish %r within %d s (waiting for a key?)" % (cmd, timeout))
        except OSError as e:
            raise DosboxError("DOSBox could not be started: %s" % e)

        found = {p.name.upper(): p for p in run.iterdir() if p.is_file()}
        if STATUS_FILE not in found:
            raise DosboxError("DOSBox (exit %d) left no %s for %r:\n%s%s" % (
                done.returncode, STATUS_FILE, cmd,
                done.stdout.decode(errors="replace")[-2000:], done.stderr.decode(errors="replace")[-2000:]))
        try:
            status = int(found[STATUS_FILE].read_bytes().decode("ascii").strip())
        except ValueError:
            raise DosboxError("unreadable %s: %r" % (STATUS_FILE, found[STATUS_FILE].read_bytes()))
        result_files = {name: path.read_bytes() for name, path in found.items()}

    output = result_files.get(OUTPUT_FILE, b"") if redirect else b""
    state = None
    if probe:
        if STATE_FILE not in result_files:
            raise DosboxError("PROBE.COM wrote no %s after %r" % (STATE_FILE, cmd))
        state = State(result_files[STATE_FILE])
    return Result(status, output, state, result_files)


def run_many(runs, workers=None):
    """Runs several run_dos(**run) in parallel (each dict has `cmd`); results in order."""
    workers = workers or min(len(runs), os.cpu_count() or 4) or 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        futures = [pool.submit(lambda kw: run_dos(kw.pop("cmd"), **kw), dict(r)) for r in runs]
        return [f.result() for f in futures]
