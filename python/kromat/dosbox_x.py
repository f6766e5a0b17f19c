"""Runs DOS command lines in DOSBox-X, headless under node, and reads back
what they did: the same batch, test programs and state dump as the DOSBox
harness (kromat.dosbox), on the CPUs and adapters DOSBox 0.74 lacks.

    from kromat.dosbox_x import run_dosx
    r = run_dosx("KROMAT /S 6:63:0:0", machine="mcga")
    r.status, r.state.dac[6]

DOSBox-X is the WebAssembly build of the npm package `emulators`, pinned
in tests/dosbox-x/package.json and installed there by tools/setup;
tests/dosbox-x/run.js runs one session. `cputype` 8086, 80186 and 286 are
real CPUs only on the normal core, so every run uses it.

Its WebAssembly core dies now and then (a RuntimeError), most of all when
a program writes to redirected output on a busy machine: such a run is run
again from the start, up to ATTEMPTS times. A run that ends is taken as it
is; nothing else is retried.
"""

import base64
import json
import subprocess
import sys
from pathlib import Path

from kromat.build import SOURCE_ROOT, build_dir
from kromat.dosbox import BATCH_FILE, INPUT_FILE, DosboxError, _batch, _result
from kromat.runs import run_parallel

RUNNER = SOURCE_ROOT / "tests" / "dosbox-x" / "run.js"
MODULES = RUNNER.parent / "node_modules" / "emulators"
DONE_FILE = "DONE.TXT"
# On a machine loaded as CI's is (builds beside the tests) a quarter of
# the runs with redirected output died; ten attempts leave about one in a
# million runs without an answer.
ATTEMPTS = 10
TIMEOUT_SECONDS = 60

# Keys for `typed` (js-dos key codes).
KEY_ENTER = 257
KEY_SPACE = 32

# The test programs every run gets (NAME.COM from the build folder).
PROGRAMS = ("KROMAT.COM", "PROBE.COM", "KEYS.COM", "SETMODE.COM")


class DosboxXCrashed(DosboxError):
    """DOSBox-X's core died in every attempt."""


def _config(machine, cputype, cycles):
    return "\n".join([
        "[dosbox]", "machine=%s" % machine, "memsize=4",
        "[cpu]", "core=normal", "cputype=%s" % cputype, "cycles=%s" % cycles,
        "[mixer]", "nosound=true",
        "[speaker]", "pcspeaker=false", "tandy=off",
        "[sblaster]", "sbtype=none",
        "[midi]", "mpu401=none",
        "[autoexec]", "mount c .", "c:", BATCH_FILE, "",
    ])


def _session(job, timeout):
    try:
        done = subprocess.run(["node", str(RUNNER)], input=json.dumps(job).encode(), capture_output=True,
                              timeout=timeout + 30)
    except subprocess.TimeoutExpired:
        raise DosboxError("node did not end within %d s" % (timeout + 30))
    except OSError as e:
        raise DosboxError("node could not be started: %s" % e)
    lines = done.stdout.decode(errors="replace").strip().splitlines()
    try:
        return json.loads(lines[-1])
    except (IndexError, ValueError):
        return {"ok": False, "crashed": True,
                "error": "no answer from run.js (exit %d): %s" % (done.returncode, done.stderr.decode(errors="replace")[-2000:])}


def run_dosx(cmd, machine="svga_s3", cputype="386", redirect=False, keys=(), typed=(), stdin=None, files=None,
             before=(), after=(), probe=True, cycles="max", timeout=TIMEOUT_SECONDS):
    """Runs `cmd` in a fresh DOSBox-X; the arguments and the Result are
    those of kromat.dosbox.run_dos. `keys` go into the BIOS buffer through
    KEYS.COM before the command; `typed` key codes are pressed on the
    emulated keyboard, one every half second, until the batch has ended.
    Without `probe` the batch runs no PROBE.COM (which needs a 386)."""
    if not MODULES.is_dir():
        raise DosboxError("%s is missing: run tools/setup (npm ci in %s)" % (MODULES, RUNNER.parent))
    build = build_dir()
    init = {}
    for name in PROGRAMS:
        if not (build / name).is_file():
            raise DosboxError("no %s in %s (build the project first)" % (name, build))
        init[name] = (build / name).read_bytes()
    init.update(files or {})
    if stdin is not None:
        init[INPUT_FILE] = stdin
    batch = _batch(cmd, redirect, keys, stdin, before, after, probe, finish=["echo done > %s" % DONE_FILE])
    init[BATCH_FILE] = batch.encode("ascii")
    job = {"conf": _config(machine, cputype, cycles), "done": DONE_FILE, "timeout_ms": timeout * 1000,
           "typed": list(typed), "files": {n: base64.b64encode(d).decode("ascii") for n, d in init.items()}}

    errors = []
    for _ in range(ATTEMPTS):
        answer = _session(job, timeout)
        if answer["ok"]:
            break
        if not answer.get("crashed"):
            raise DosboxError("DOSBox-X did not finish %r: %s" % (cmd, answer.get("error")))
        errors.append(answer.get("error", "")[:300])
        sys.stderr.write("DOSBox-X died during %r; running it again\n" % cmd)
    else:
        raise DosboxXCrashed("DOSBox-X died in all %d runs of %r:\n%s" % (ATTEMPTS, cmd, "\n".join(errors)))

    result_files = {name: base64.b64decode(data) for name, data in answer["files"].items()}
    return _result(cmd, result_files, redirect, probe)


def run_many_x(runs, workers=2):
    """Several run_dosx(**run) in parallel (each dict has `cmd`); results in
    order. Two at a time by default: each session keeps a core busy."""
    def one(run):
        run = dict(run)
        return run_dosx(run.pop("cmd"), **run)
    return run_parallel(one, runs, workers)
