"""Runs a KROMAT command line in a headless DOSBox and shows what it did.

    tools/run-kromat [options] [--] KROMAT-WORDS...   (options may also follow KROMAT's words)
    tools/run-kromat /S 6:63:0:0 /B 4
    tools/run-kromat /L campbell.pal

KROMAT writes to the console (the emulated screen), which is cleared first
(text mode 3), so it holds only KROMAT's own text, as on a DOS PC.
Afterwards this shows KROMAT's exit status, the text left on the screen,
what changed in the DAC, palette, overscan and BIOS switches against the
state just before the command, and writes kromat-screen.png in the current
folder: the screen as left, drawn with DOSBox's own ROM font. With
--preview the picture is instead a chart of all 256 text attributes, the
colour names and sample text, in the colours the command left: what a
palette file or /S does to every colour at one glance.

Host files: a word of the command line that names an existing file here
(campbell.pal, ../schemes/My Colours.pal) is copied into the emulated drive
under an upper-case 8.3 name (CAMPBELL.PAL, MYCOLOUR.PAL), and the word
becomes that name; --file gives a file a name of your choice.
"""

import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from kromat.build import SOURCE_ROOT, build_dir
from kromat.dos_names import dos_name, is_dos_name
from kromat.dosbox import INPUT_FILE, OUTPUT_FILE, STATUS_FILE, BATCH_FILE, DosboxError, run_dos
from kromat.state import STATE_FILE, State

NEEDED = ("KROMAT.COM", "PROBE.COM", "KEYS.COM", "SETMODE.COM", "kromat-picture")
NEEDED_TARGETS = ("kromat_dos", "dos_probe", "dos_keys", "dos_setmode", "kromat-picture")
# DOSBox 0.74's machine types.
MACHINES = ("hercules", "cga", "tandy", "pcjr", "ega", "vgaonly", "svga_s3", "svga_et3000", "svga_et4000",
            "svga_paradise", "vesa_nolfb", "vesa_oldvbe")
PREVIEW_BORDER = 16
DOS_TAIL_LIMIT = 126  # DOS keeps 127 bytes of command tail with its CR
MAX_CHANGES_SHOWN = 24
MAX_KEY_WORD = 0xFFFF
BEFORE_FILE = "BEFORE.BIN"
BDA_MODE_SELECT, MODE_SELECT_BLINK = 0x65, 0x20
BDA_VIDEO_FLAGS, VIDEO_FLAGS_NO_PALETTE_LOAD = 0x89, 0x08

# Exit statuses of the runner itself; any other is KROMAT's own (0 or 1).
STATUS_USAGE = 2            # a bad option or value of the runner (argparse's own code)
STATUS_DOSBOX_FAILED = 3    # DOSBox did not run the command line to its end
STATUS_BUILD_FAILED = 4     # the project could not be built (tools/run-kromat: also its set-up)
STATUS_HOST_FILE = 5        # a host file could not be read
STATUS_PICTURE_FAILED = 6   # kromat-picture could not draw the screen
STATUS_INTERRUPTED = 130    # Ctrl-C (128 + SIGINT, as the shell reports it)

EPILOG = """exit status: KROMAT's own (0 or 1) when it ran; %d a bad option of this
runner, %d DOSBox did not run the command line to its end, %d the set-up or
build failed, %d a host file could not be read, %d the picture could not be
drawn, %d interrupted by Ctrl-C.""" % (
    STATUS_USAGE, STATUS_DOSBOX_FAILED, STATUS_BUILD_FAILED, STATUS_HOST_FILE, STATUS_PICTURE_FAILED,
    STATUS_INTERRUPTED)


class RunnerFailure(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def key_words(text):
    try:
        keys = tuple(int(k, 16) for k in text.split(","))
    except ValueError:
        raise argparse.ArgumentTypeError("keys are hex words, comma-separated: %r" % text)
    if any(k < 0 or k > MAX_KEY_WORD for k in keys):
        raise argparse.ArgumentTypeError("a key word has 4 hex digits at most: %r" % text)
    return keys


def named_file(text):
    name, equals, path = text.partition("=")
    name = name.upper()
    if not equals or not is_dos_name(name):
        raise argparse.ArgumentTypeError("NAME=PATH with NAME a DOS 8.3 file name: %r" % text)
    if not os.path.isfile(path):
        raise argparse.ArgumentTypeError("no such file %r" % path)
    return name, path


def border_width(text):
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError("a number of pixels: %r" % text)
    if not 0 <= value <= 64:
        raise argparse.ArgumentTypeError("0 to 64 pixels: %r" % text)
    return value


def picture_name(text):
    folder = os.path.dirname(text) or "."
    if not text or text.endswith("/") or os.path.isdir(text):
        raise argparse.ArgumentTypeError("a file name for the picture: %r" % text)
    if not os.path.isdir(folder):
        raise argparse.ArgumentTypeError("no such folder %r for the picture" % folder)
    return text


def parser():
    p = argparse.ArgumentParser(prog="run-kromat", description=__doc__.split("\n\n", 1)[0],
                                epilog=EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("words", nargs="*", metavar="KROMAT-WORD", help="KROMAT's command line, e.g. /S 6:63:0:0")
    p.add_argument("--keys", type=key_words, default=(), metavar="K,K,...",
                   help="BIOS key words in hex (scan<<8|char) waiting for the program, e.g. 1C0D for Enter "
                        "(/X takes one key; /T drops a key typed ahead, so it needs two)")
    p.add_argument("--file", type=named_file, action="append", default=[], metavar="NAME=PATH",
                   help="copy host file PATH into the drive as NAME (8.3), to name it on KROMAT's command line")
    p.add_argument("--no-clear", dest="clear", action="store_false",
                   help="keep DOSBox's screen (its banner and mount lines) instead of clearing it first")
    p.add_argument("--machine", default="svga_s3", choices=MACHINES, metavar="TYPE",
                   help="DOSBox machine type (default svga_s3; ega: no VGA): %s" % ", ".join(MACHINES))
    p.add_argument("--png", type=picture_name, default="kromat-screen.png",
                   help="picture name (default kromat-screen.png)")
    p.add_argument("--border", type=border_width, metavar="N",
                   help="overscan frame of N pixels in the picture (default 8, with --preview %d)" % PREVIEW_BORDER)
    p.add_argument("--preview", action="store_true",
                   help="the picture shows a chart of all attributes and colours in the colours the command "
                        "left, instead of the screen")
    return p


def host_files(words, named, build):
    """The words with each existing host file replaced by its DOS name, and
    the files to copy in: {DOS name: host path}."""
    files = dict(named)
    taken = set(files) | {p.name.upper() for p in build.glob("*.COM")} | {
        BATCH_FILE, STATUS_FILE, STATE_FILE, OUTPUT_FILE, INPUT_FILE, BEFORE_FILE}
    by_path = {}
    rewritten = []
    for word in words:
        if not os.path.isfile(word):
            rewritten.append(word)
            continue
        key = os.path.realpath(word)
        if key not in by_path:
            by_path[key] = dos_name(word, taken)
            taken.add(by_path[key])
            files[by_path[key]] = word
        rewritten.append(by_path[key])
    return rewritten, files


def build_if_needed(build):
    """Builds what the runner needs when a part is missing; tools/run-kromat
    has built it already (tools/setup, or the build folder KROMAT_BUILD)."""
    if all((build / name).exists() for name in NEEDED):
        return
    print("Building into %s ..." % build, flush=True)
    commands = [["cmake", "--build", str(build), "--target", *NEEDED_TARGETS]]
    if not (build / "CMakeCache.txt").is_file():
        commands.insert(0, ["cmake", "-S", str(SOURCE_ROOT), "-B", str(build)])
    for command in commands:
        if subprocess.run(command, stdout=subprocess.DEVNULL).returncode != 0:
            raise RunnerFailure(STATUS_BUILD_FAILED, "the build failed: %s" % " ".join(command))


def rgb(triple):
    return "%2d,%2d,%2d" % triple


def register_name(register, palette):
    """DAC register `register`, named by the text colours that show it."""
    colours = [c for c in range(16) if palette[c] == register]
    if not colours:
        return "DAC %3d" % register
    return "colour %s (DAC %d)" % (",".join("%d" % c for c in colours), register)


def changes(before, after):
    """Lines that describe what differs between two states."""
    lines = []
    if before.mode != after.mode:
        lines.append("video mode %02Xh -> %02Xh" % (before.mode, after.mode))
    dac = [i for i in range(256) if before.dac[i] != after.dac[i]]
    for i in dac[:MAX_CHANGES_SHOWN]:
        lines.append("%s: %s -> %s" % (register_name(i, after.palette), rgb(before.dac[i]), rgb(after.dac[i])))
    if len(dac) > MAX_CHANGES_SHOWN:
        lines.append("... and %d DAC registers more (%d changed)" % (len(dac) - MAX_CHANGES_SHOWN, len(dac)))
    for i in range(16):
        if before.palette[i] != after.palette[i]:
            lines.append("palette register %2d: %2d -> %2d" % (i, before.palette[i], after.palette[i]))
    if before.overscan != after.overscan:
        lines.append("overscan (border): %d -> %d" % (before.overscan, after.overscan))

    def switch(name, on_before, on_after, on, off):
        if on_before != on_after:
            lines.append("%s: %s -> %s" % (name, on if on_before else off, on if on_after else off))

    def blink(s):
        return bool(s.bda[BDA_MODE_SELECT] & MODE_SELECT_BLINK)

    def loading(s):
        return not s.bda[BDA_VIDEO_FLAGS] & VIDEO_FLAGS_NO_PALETTE_LOAD

    switch("attribute bit 7", blink(before), blink(after), "blinking", "bright background")
    switch("default palette loading", loading(before), loading(after), "enabled", "disabled")
    switch("video refresh", before.refresh_on, after.refresh_on, "on", "off")
    return lines


def run(args):
    build = build_dir()
    words, files = host_files(args.words, dict(args.file), build)
    command = " ".join(["KROMAT"] + words)
    if len(command) - len("KROMAT") > DOS_TAIL_LIMIT:
        raise RunnerFailure(STATUS_USAGE, "the DOS command line holds %d characters at most" % DOS_TAIL_LIMIT)
    build_if_needed(build)

    before = (["SETMODE 3"] if args.clear else []) + ["PROBE", "REN %s %s" % (STATE_FILE, BEFORE_FILE)]
    try:
        contents = {name: Path(path).read_bytes() for name, path in files.items()}
    except OSError as e:
        raise RunnerFailure(STATUS_HOST_FILE, str(e))
    try:
        result = run_dos(command, redirect=False, keys=args.keys, before=before, machine=args.machine,
                         files=contents)
    except (DosboxError, ValueError) as e:
        raise RunnerFailure(STATUS_DOSBOX_FAILED, str(e))
    state_before = State(result.files[BEFORE_FILE])

    for name, path in sorted(files.items()):
        print("%s: %s" % (name, path))
    print("%s\nexit status %d\n" % (command, result.status))
    print("Screen afterwards:")
    lines = result.state.text_lines()
    while lines and not lines[-1]:
        lines.pop()
    if result.state.mode not in (0, 1, 2, 3, 7):
        print("  (graphics mode %02Xh)" % result.state.mode)
    for line in lines:
        print("  " + line)
    print()
    changed = changes(state_before, result.state)
    print("Changes:" if changed else "No change to the DAC, palette, overscan or BIOS switches.")
    for line in changed:
        print("  " + line)

    picture = [str(build / "kromat-picture")]
    if args.preview:
        picture += ["--preview", "--title", command[:80]]
    border = args.border if args.border is not None else PREVIEW_BORDER if args.preview else 8
    # The state goes to a folder of its own: a file beside the picture could
    # be the user's, or another run's in the same folder.
    try:
        with tempfile.TemporaryDirectory(prefix="run-kromat-") as scratch:
            dump = Path(scratch) / STATE_FILE
            dump.write_bytes(result.files[STATE_FILE])
            done = subprocess.run(picture + ["--border", str(border), str(dump), args.png])
    except OSError as e:
        raise RunnerFailure(STATUS_PICTURE_FAILED, "the picture: %s" % e)
    if done.returncode != 0:
        raise RunnerFailure(STATUS_PICTURE_FAILED, "kromat-picture could not draw %s" % args.png)
    if args.preview:
        print("\nPreview of the colours (all attributes, in the colours left): %s" % args.png)
    else:
        print("\nPicture of the screen: %s" % args.png)
    return result.status


def main(argv=None):
    args = parser().parse_intermixed_args(argv)
    try:
        return run(args)
    except RunnerFailure as failure:
        print("run-kromat: %s" % failure, file=sys.stderr)
        return failure.status
    except KeyboardInterrupt:
        # DOSBox and kromat-picture are killed and the scratch folders
        # removed on the way out (subprocess.run, TemporaryDirectory).
        print("run-kromat: interrupted", file=sys.stderr)
        return STATUS_INTERRUPTED


if __name__ == "__main__":
    sys.exit(main())
