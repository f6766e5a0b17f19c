"""Runs DOS command lines in a headless DOSBox 0.74 and reads back what they did.

    from kromat.dosbox import run_dos, run_many
    r = run_dos("KROMAT /S 6:63:0:0", redirect=False)
    r.status, r.output, r.state.dac[20], r.files["STATE.BIN"]

Each run gets its own directory and config, so runs may go in parallel
(run_many). The .COM programs of the build directory (kromat.build) are
copied in; the command's exit
status comes back through a chain of IF ERRORLEVEL in RUN.BAT, and PROBE.COM,
run last, leaves the adapter state in STATE.BIN (kromat.state).

Helpers in the run directory: KEYS.COM (hex key words into the BIOS buffer),
SETMODE.COM (SETMODE 3, SETMODE 12: the mode number in hex).
"""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from kromat.build import build_dir
from kromat.runs import run_parallel
from kromat.state import STATE_FILE, State

TIMEOUT_SECONDS = 60
MAX_KEYS = 15
MAX_STATUS = 255

OUTPUT_FILE = "OUT.TXT"
INPUT_FILE = "IN.TXT"
STATUS_FILE = "RC.TXT"
BATCH_FILE = "RUN.BAT"


class DosboxError(RuntimeError):
    """DOSBox did not run the command line to its end."""


class Result:
    def __init__(self, status, output, state, files):
        self.status = status
        self.output = output
        self.state = state
        self.files = files

    def __repr__(self):
        return "Result(status=%r, output=%r)" % (self.status, self.output[:80])


def _batch(cmd, redirect, keys, stdin, before, after, probe, finish=()):
    """RUN.BAT: `before`, the keys, `cmd` and its status into RC.TXT,
    `after`, PROBE.COM, then `finish`."""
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
    lines += list(finish)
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
        result_files = {name: path.read_bytes() for name, path in found.items()}
    return _result(cmd, result_files, redirect, probe)


def _result(cmd, result_files, redirect, probe):
    """The Result of a run from the files it left (by upper-case name)."""
    try:
        status = int(result_files[STATUS_FILE].decode("ascii").strip())
    except (KeyError, ValueError):
        raise DosboxError("no readable %s after %r: %r" % (STATUS_FILE, cmd, result_files.get(STATUS_FILE)))
    output = result_files.get(OUTPUT_FILE, b"") if redirect else b""
    state = None
    if probe:
        if STATE_FILE not in result_files:
            raise DosboxError("PROBE.COM wrote no %s after %r" % (STATE_FILE, cmd))
        state = State(result_files[STATE_FILE])
    return Result(status, output, state, result_files)


def run_many(runs, workers=None):
    """Runs several run_dos(**run) in parallel (each dict has `cmd`); results in order."""
    def one(run):
        run = dict(run)
        return run_dos(run.pop("cmd"), **run)
    return run_parallel(one, runs, workers)
