"""Runs DOS programs under qemu with a real ROM video BIOS and reads back what they did.

    from kromat.qemu import run_line, run_qemu, run_many, Step, BIOSES
    r = run_line("KROMAT /S 6:63:0:0", bios="seabios", redirect=True)
    r.status, r.output, r.state.dac[20], r.extra.sequencer, r.exits[-1].int23_at_end

No DOS is installed: every run boots a fresh disk image made of our boot
sector, our DOS subset (tests/qemu/boot/kernel.cpp, built into
build/qemu-image/) and a payload with the programs, the files and the run's
settings (layouts: tests/qemu/boot/layout.h). The kernel runs the steps one after another, each .COM at a
PSP as MS-DOS builds it, then reads the adapter state back through the VGA
ports and sends it over qemu's debug console; isa-debug-exit ends qemu. The
state comes back in the layout of the state dump (kromat.state), so one
reader serves DOSBox, the model and qemu.

BIOSes: "seabios" (qemu's own SeaVGABIOS, -device VGA) and "lgpl" (the LGPL
VGABIOS of Debian's vgabios package, -device VGA,romfile=...).

A request that the subset does not serve comes back in `failures`; a run
with failures, or one that did not finish, raises QemuError unless
strict=False.
"""

import struct
import subprocess
import tempfile
from pathlib import Path

from kromat.build import build_dir
from kromat.runs import run_parallel
from kromat.state import State

LGPL_VGABIOS = "/usr/share/vgabios/vgabios.bin"
BIOSES = {
    "seabios": "VGA",
    "lgpl": "VGA,romfile=" + LGPL_VGABIOS,
}
BIOS_NAMES = {"seabios": "SeaVGABIOS", "lgpl": "LGPL VGABIOS"}

QEMU = "qemu-system-i386"
TIMEOUT_SECONDS = 60
WATCHDOG_SECONDS = 20
TICKS_PER_SECOND = 18.2
MAX_KEYS = 15          # what the BIOS keyboard buffer holds
MAX_LATER_KEYS = 16
MAX_TAIL = 127
PAYLOAD_LIMIT = 0x5F000 - 0x20000  # from the payload's address to the environment
SECTOR = 512

# tests/qemu/boot/layout.h
PAYLOAD_MAGIC = b"KRQEMU01"
EXTRA_MAGIC = b"KRQXTRA1"
NAME_SIZE, PATH_SIZE, TAIL_AREA, LAYOUT_KEYS = 13, 67, 128, 16
OPTION_STOP_AT_KEY_WAIT, OPTION_BREAK_ON = 0x0001, 0x0002
FILE_READ_ONLY = 0x01
HEADER_FORMAT = "<8sHBBHH16HH16HBBHH16HHHHHII"
FILE_FORMAT = "<13sBII"
STEP_FORMAT = "<13s67s128s13s13s2x"
EXIT_FORMAT = "<BBBBII"
END_ALL_RAN, END_KEY_WAIT, END_WATCHDOG, END_KERNEL_FAULT = 0, 1, 2, 3
TERMINATION_NORMAL, TERMINATION_CTRL_C = 0, 1
BOOT_KERNEL_SECTORS = 0x1F8

CTRL_C, CTRL_BREAK = 0x2E03, 0x0000


class QemuError(RuntimeError):
    """qemu did not run the steps to their end, or the DOS subset was asked
    for something it does not serve."""


def command_tail(text):
    """PSP:80h..FFh as COMMAND.COM builds it: the length, the text, CR.
    A tail of 127 bytes fills 81h..FFh and has no CR (100h is the program)."""
    if isinstance(text, str):
        text = text.encode("cp437")
    if len(text) > MAX_TAIL:
        raise ValueError("a command tail holds %d bytes at most, not %d" % (MAX_TAIL, len(text)))
    area = bytes([len(text)]) + text + (b"\r" if len(text) < MAX_TAIL else b"")
    return area.ljust(TAIL_AREA, b"\0")


class Step:
    """One program run: `program` (NAME.COM among the files), its command
    tail (text after the name, as COMMAND.COM passes it, leading blank
    included) or `raw_tail` (the 128 bytes of PSP:80h..FFh, byte for byte),
    standard output into a file (`stdout`) and standard input from one."""

    def __init__(self, program, tail=b"", stdout=None, stdin=None, raw_tail=None, path=None):
        self.program = program.upper()
        if not self.program.endswith(".COM"):
            self.program += ".COM"
        if raw_tail is not None:
            if len(raw_tail) != TAIL_AREA:
                raise ValueError("raw_tail is the %d bytes of PSP:80h..FFh" % TAIL_AREA)
            self.tail_area = bytes(raw_tail)
        else:
            self.tail_area = command_tail(tail)
        self.stdout = stdout
        self.stdin = stdin
        self.path = path or "C:\\" + self.program

    @classmethod
    def line(cls, line, stdout=None, stdin=None):
        """A command line as typed: the program's name, then its tail. There
        is no shell: "echo TEXT" runs QECHO.COM, which writes TEXT and CR LF."""
        name, _, rest = line.partition(" ")
        if name.upper() == "ECHO":
            name = "QECHO"
        return cls(name, (" " + rest) if rest else b"", stdout=stdout, stdin=stdin)


class ExitInfo:
    def __init__(self, data):
        (self.step, self.code, self.type, self.int23_calls,
         self.int23_at_end, self.int23_at_start) = struct.unpack(EXIT_FORMAT, data)

    @property
    def ctrl_c(self):
        return self.type == TERMINATION_CTRL_C

    def __repr__(self):
        return "ExitInfo(step=%d, code=%d, type=%d, int23=%08X->%08X)" % (
            self.step, self.code, self.type, self.int23_at_start, self.int23_at_end)


class Extra:
    """What the qemu runs read beyond the state dump (tests/qemu/boot/layout.h ExtraRecord)."""

    def __init__(self, data):
        if len(data) != 1136 or data[:8] != EXTRA_MAGIC:
            raise ValueError("not an extra record (%d bytes)" % len(data))
        self.end_reason, self.step = data[8], data[9]
        self.watchdog_ip, self.watchdog_cs = struct.unpack_from("<HH", data, 10)
        self.sequencer = list(data[16:21])
        self.crtc = list(data[21:46])
        self.graphics = list(data[46:55])
        self.attribute = list(data[55:76])
        self.misc_output, self.pel_mask, self.feature_control = data[76], data[77], data[78]
        used = data[80:112]
        self.dos_functions = sorted(f for f in range(256) if used[f >> 3] & (1 << (f & 7)))
        self.vectors = list(struct.unpack_from("<256I", data, 112))

    def vector(self, number):
        """(segment, offset) of an interrupt vector at the end of the run."""
        v = self.vectors[number]
        return v >> 16, v & 0xFFFF


class QemuResult:
    def __init__(self):
        self.exits = []
        self.console = b""
        self.state = None
        self.extra = None
        self.files = {}
        self.failures = []
        self.stop = None          # (reason, text) when the run ended early
        self.done = False
        self.main = None          # index of the step whose status and output count
        self.redirect_name = None

    @property
    def status(self):
        for e in self.exits:
            if e.step == self.main:
                return e.code
        return None

    @property
    def main_exit(self):
        for e in self.exits:
            if e.step == self.main:
                return e
        return None

    @property
    def output(self):
        return self.files.get(self.redirect_name, b"") if self.redirect_name else b""

    @property
    def stopped_at_key_wait(self):
        return self.stop is not None and self.stop[0] == END_KEY_WAIT

    def __repr__(self):
        return "QemuResult(status=%r, output=%r, stop=%r, failures=%r)" % (
            self.status, self.output[:80], self.stop, self.failures)


def _name(text, size):
    data = text.upper().encode("ascii")
    if len(data) >= size:
        raise ValueError("name too long: %r" % text)
    return data.ljust(size, b"\0")


def _keys(keys, limit, what):
    keys = list(keys)
    if len(keys) > limit:
        raise ValueError("%s: %d keys at most" % (what, limit))
    return keys + [0] * (LAYOUT_KEYS - len(keys))


def build_payload(steps, files, keys=(), later_keys=(), type_at=None, switch_char="/", break_on=False,
                  stop_at_key_wait=False, watchdog_seconds=WATCHDOG_SECONDS, failing_read=None):
    """The payload bytes (boot/layout.h): header, file table, steps, file data."""
    names = list(files)
    table_size = len(names) * struct.calcsize(FILE_FORMAT)
    header_size = struct.calcsize(HEADER_FORMAT)
    steps_offset = header_size + table_size
    data_offset = steps_offset + len(steps) * struct.calcsize(STEP_FORMAT)
    table, data = b"", b""
    for name in names:
        table += struct.pack(FILE_FORMAT, _name(name, NAME_SIZE), FILE_READ_ONLY, data_offset + len(data),
                             len(files[name]))
        data += files[name]
    step_bytes = b""
    for s in steps:
        step_bytes += struct.pack(STEP_FORMAT, _name(s.program, NAME_SIZE), _name(s.path, PATH_SIZE), s.tail_area,
                                  _name(s.stdout or "", NAME_SIZE), _name(s.stdin or "", NAME_SIZE))
    options = (OPTION_STOP_AT_KEY_WAIT if stop_at_key_wait else 0) | (OPTION_BREAK_ON if break_on else 0)
    trigger_function, trigger_call, trigger_keys = 0, 0, []
    if type_at is not None:
        (trigger_function, trigger_call), trigger_keys = type_at[0], list(type_at[1])
    fail_at, fail_error = failing_read or (0, 0)
    ticks = int(watchdog_seconds * TICKS_PER_SECOND) if watchdog_seconds else 0
    header = struct.pack(HEADER_FORMAT, PAYLOAD_MAGIC, options, ord(switch_char), len(steps), min(ticks, 0xFFFF),
                         len(list(keys)), *_keys(keys, MAX_KEYS, "keys"),
                         len(list(later_keys)), *_keys(later_keys, MAX_LATER_KEYS, "later keys"),
                         trigger_function, 1 if type_at is not None else 0, trigger_call,
                         len(trigger_keys), *_keys(trigger_keys, MAX_KEYS, "keys typed at a call"),
                         fail_at, fail_error, len(names), 0, header_size, steps_offset)
    payload = header + table + step_bytes + data
    if len(payload) > PAYLOAD_LIMIT:
        raise ValueError("payload of %d bytes does not fit below the environment" % len(payload))
    return payload


def _pad(data):
    return data + b"\0" * (-len(data) % SECTOR)


def disk_image(payload):
    image = build_dir() / "qemu-image"
    try:
        boot = bytearray((image / "boot.bin").read_bytes())
        kernel = _pad((image / "kernel.bin").read_bytes())
    except OSError as e:
        raise QemuError("boot image not built (%s); build the project first" % e)
    payload = _pad(payload)
    struct.pack_into("<HH", boot, BOOT_KERNEL_SECTORS, len(kernel) // SECTOR, len(payload) // SECTOR)
    return bytes(boot) + kernel + payload


def parse_records(data, result):
    at = 0
    while at < len(data):
        if data[at:at + 1] != b"@" or at + 9 > len(data):
            raise QemuError("debug console garbled at byte %d: %r" % (at, data[at:at + 40]))
        tag = data[at + 1:at + 5].decode("ascii", "replace")
        (length,) = struct.unpack_from("<I", data, at + 5)
        body = data[at + 9:at + 9 + length]
        if len(body) < length:
            raise QemuError("record %s cut short (%d of %d bytes)" % (tag, len(body), length))
        at += 9 + length
        if tag == "CONS":
            result.console += body
        elif tag == "EXIT":
            result.exits.append(ExitInfo(body))
        elif tag == "STOP":
            result.stop = (body[0], body[1:].decode("ascii", "replace"))
        elif tag == "STAT":
            result.state = State(body)
        elif tag == "XTRA":
            result.extra = Extra(body)
        elif tag == "FILE":
            result.files[body[:NAME_SIZE].split(b"\0")[0].decode("ascii", "replace")] = body[NAME_SIZE:]
        elif tag == "FAIL":
            result.failures.append(body.decode("ascii", "replace"))
        elif tag == "DONE":
            result.done = True
        else:
            raise QemuError("unknown record %r" % tag)


def run_qemu(steps, bios="seabios", files=None, keys=(), later_keys=(), type_at=None, switch_char="/",
             break_on=False, stop_at_key_wait=False, watchdog_seconds=WATCHDOG_SECONDS, failing_read=None,
             main=None, redirect_name=None, strict=True, timeout=TIMEOUT_SECONDS):
    """Boots the image under `bios` and runs `steps` (Step objects) in order.

    files: extra files by name (read-only, as packed host files are); the
    steps' programs come from the build directory. keys: BIOS key words
    typed before the first program; later_keys: one typed each time a
    program reads a key with none left; type_at=((AH, n), keys): keys typed
    when INT 21h AH is called for the n-th time. stop_at_key_wait: end the
    run, with the state dumped, when a program waits for a key with none
    left. failing_read=(n, error): the n-th AH=3Fh call fails with `error`.
    """
    if bios not in BIOSES:
        raise ValueError("bios is one of %s" % ", ".join(BIOSES))
    packed = {}
    build = build_dir()
    for s in steps:
        if s.program not in packed:
            path = build / s.program
            if not path.exists():
                raise QemuError("%s not built in %s" % (s.program, build))
            packed[s.program] = path.read_bytes()
    for name, data in (files or {}).items():
        packed[name.upper()] = data
    payload = build_payload(steps, packed, keys, later_keys, type_at, switch_char, break_on, stop_at_key_wait,
                            watchdog_seconds, failing_read)
    result = QemuResult()
    result.main = len(steps) - 1 if main is None else main
    result.redirect_name = redirect_name

    with tempfile.TemporaryDirectory(prefix="kromat-qemu-") as temp:
        disk = Path(temp) / "disk.img"
        debug = Path(temp) / "debug.bin"
        disk.write_bytes(disk_image(payload))
        command = [QEMU, "-accel", "tcg", "-machine", "pc", "-m", "16", "-display", "none", "-nodefaults",
                   "-no-user-config", "-no-reboot", "-device", BIOSES[bios],
                   "-drive", "file=%s,format=raw,if=ide,index=0" % disk, "-boot", "c",
                   "-chardev", "file,id=debug,path=%s" % debug,
                   "-device", "isa-debugcon,iobase=0xe9,chardev=debug",
                   "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04"]
        try:
            done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise QemuError("qemu did not finish within %d s (%s)" % (timeout, bios))
        except OSError as e:
            raise QemuError("qemu could not be started: %s" % e)
        data = debug.read_bytes() if debug.exists() else b""
    parse_records(data, result)
    if not result.done:
        raise QemuError("the run ended without its last record (qemu exit %d): %s %r" % (
            done.returncode, done.stderr.decode(errors="replace")[-500:], data[-200:]))
    if strict:
        if result.failures:
            raise QemuError("the DOS subset was asked for what it does not serve: %s" % "; ".join(result.failures))
        if result.stop is not None and not (stop_at_key_wait and result.stop[0] == END_KEY_WAIT):
            raise QemuError("the run ended early: %s" % result.stop[1])
    return result


def line_steps(cmd, redirect=False, stdin=None, before=(), after=(), output_file="OUT.TXT", input_file="IN.TXT"):
    """Steps for a command line and the lines around it, as the DOSBox
    harness's RUN.BAT has them; REM lines do nothing. Returns (steps, main)."""
    steps = [Step.line(line) for line in before if not line.upper().startswith("REM")]
    main = None
    if not cmd.upper().startswith("REM"):
        main = len(steps)
        steps.append(Step.line(cmd, stdout=output_file if redirect else None,
                               stdin=input_file if stdin is not None else None))
    steps += [Step.line(line) for line in after if not line.upper().startswith("REM")]
    return steps, main


def run_line(cmd, bios="seabios", redirect=False, stdin=None, files=None, before=(), after=(), **options):
    """run_dos of the DOSBox harness, under qemu: `cmd` with the lines
    before and after it, the result's status and output those of `cmd`."""
    steps, main = line_steps(cmd, redirect, stdin, before, after)
    files = dict(files or {})
    if stdin is not None:
        files["IN.TXT"] = stdin
    return run_qemu(steps, bios=bios, files=files, main=main, redirect_name="OUT.TXT" if redirect else None,
                    **options)


def run_many(runs, workers=None):
    """Runs several run_line(**run) (dicts with `cmd`) or run_qemu(**run)
    (dicts with `steps`) in parallel; results in order."""
    def one(run):
        run = dict(run)
        if "steps" in run:
            return run_qemu(run.pop("steps"), **run)
        return run_line(run.pop("cmd"), **run)
    return run_parallel(one, runs, workers)
