"""Builds the release files of KROMAT into build/dist/ (or --output DIR).

    tools/package [--build DIR] [--output DIR] [--no-build]

kromat.zip
    A FreeDOS package: APPINFO/KROMAT.LSM (the Linux Software Map entry
    that FreeDOS's package tools read), BIN/KROMAT.COM, DOC/KROMAT/KROMAT.TXT
    (the manual, from docs/kromat.txt, in code page 437 with CR LF),
    DOC/KROMAT/PALETTES/*.PAL (made here by kromat-palette from the example
    schemes) and SOURCE/KROMAT/SOURCES.ZIP (git archive of HEAD). Every name
    is 8.3 and upper case.
kromat_<version>_<arch>.deb
    The host tools, KROMAT.COM, the example schemes and the manual page of
    kromat-palette, made by CPack from the install rules.

The version and the other release facts come from CMake (build/package/
metadata.txt, written at configure time). The build step configures the
build folder if needed and builds only what the packages hold; --no-build
packages what is already built. Both files are written under a temporary
name first, so a failed run leaves no half-made package behind.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from kromat.build import SOURCE_ROOT as ROOT
from kromat.dos_names import is_dos_name

TARGETS = ["kromat_dos", "kromat-palette", "kromat-sim", "kromat-picture", "kromat-palette-man"]
MAX_JOBS = 8

LSM_TEMPLATE = ROOT / "docs" / "kromat.lsm.in"
MANUAL_SOURCE = ROOT / "docs" / "kromat.txt"
MANUAL_COLUMNS = 79
# Package files and the example scheme each is made from.
PALETTES = {
    "VGA.PAL": "vga.gpl",
    "CAMPBELL.PAL": "campbell.json",
    "SOLAR.PAL": "solarized-dark.Xresources",
}
PALETTE_FILE_BYTES = 48


class PackageError(Exception):
    pass


def run(command, **kwargs):
    try:
        return subprocess.run(command, check=True, **kwargs)
    except FileNotFoundError:
        raise PackageError("%s is not installed (tools/setup installs it)" % command[0])
    except subprocess.CalledProcessError as e:
        detail = ""
        if e.stderr:
            detail = "\n" + (e.stderr.decode(errors="replace") if isinstance(e.stderr, bytes) else e.stderr)
        raise PackageError("%s failed with status %d%s" % (" ".join(map(str, command)), e.returncode, detail))


def build(build_dir):
    if not (build_dir / "CMakeCache.txt").is_file():
        run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
            stdout=subprocess.DEVNULL)
    jobs = min(os.cpu_count() or 1, MAX_JOBS)
    run(["cmake", "--build", str(build_dir), "-j%d" % jobs, "--target"] + TARGETS, stdout=subprocess.DEVNULL)


def read_metadata(build_dir):
    path = build_dir / "package" / "metadata.txt"
    if not path.is_file():
        raise PackageError("%s is missing: configure the build first (or drop --no-build)" % path)
    facts = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        key, _, value = line.partition("=")
        facts[key] = value
    if not facts.get("version"):
        raise PackageError("%s names no version" % path)
    return facts


def source_date():
    """Seconds since 1970 of the release: SOURCE_DATE_EPOCH, else HEAD's commit time."""
    if os.environ.get("SOURCE_DATE_EPOCH", "").isdigit():
        return int(os.environ["SOURCE_DATE_EPOCH"])
    done = run(["git", "-C", str(ROOT), "log", "-1", "--format=%ct", "HEAD"], capture_output=True, text=True)
    return int(done.stdout.strip())


def fill(template, values):
    def value(match):
        key = match.group(1).lower()
        if key not in values:
            raise PackageError("no value for @%s@" % match.group(1))
        return values[key]
    return re.sub(r"@([A-Z_]+)@", value, template)


def dos_text(text, name, encoding):
    """`text` (LF line ends) as DOS bytes: CR LF, every line within MANUAL_COLUMNS."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        if len(line) > MANUAL_COLUMNS:
            raise PackageError("%s line %d has %d characters (at most %d)" % (name, number, len(line), MANUAL_COLUMNS))
        if "\t" in line or "\r" in line:
            raise PackageError("%s line %d holds a tab or CR" % (name, number))
    try:
        return "".join(line + "\r\n" for line in lines).encode(encoding)
    except UnicodeEncodeError as e:
        raise PackageError("%s: %r cannot be written in %s" % (name, e.object[e.start:e.end], encoding))


def stage_zip(stage, build_dir, facts, date):
    entered = time.strftime("%Y-%m-%d", time.gmtime(date))
    values = dict(facts, entered_date=entered)

    def put(relative, data):
        path = stage / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)

    put("APPINFO/KROMAT.LSM", dos_text(fill(LSM_TEMPLATE.read_text(encoding="utf-8"), values), "KROMAT.LSM", "ascii"))

    program = build_dir / "KROMAT.COM"
    if not program.is_file():
        raise PackageError("%s is missing: build the project first" % program)
    put("BIN/KROMAT.COM", program.read_bytes())

    manual = MANUAL_SOURCE.read_text(encoding="utf-8")
    put("DOC/KROMAT/KROMAT.TXT", dos_text(fill(manual, values), MANUAL_SOURCE.name, "cp437"))

    converter = build_dir / "kromat-palette"
    for name, scheme in PALETTES.items():
        out = stage / "DOC" / "KROMAT" / "PALETTES" / name
        out.parent.mkdir(parents=True, exist_ok=True)
        run([str(converter), "convert", str(ROOT / "host" / "palette" / "schemes" / scheme), "-o", str(out)],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if out.stat().st_size != PALETTE_FILE_BYTES:
            raise PackageError("%s has %d bytes, not %d" % (name, out.stat().st_size, PALETTE_FILE_BYTES))

    changed = run(["git", "-C", str(ROOT), "status", "--porcelain", "--untracked-files=no"],
                  capture_output=True, text=True).stdout
    if changed.strip():
        print("package: SOURCES.ZIP holds HEAD; changes not committed are not in it", file=sys.stderr)
    sources = stage / "SOURCE" / "KROMAT" / "SOURCES.ZIP"
    sources.parent.mkdir(parents=True, exist_ok=True)
    run(["git", "-C", str(ROOT), "archive", "--format=zip", "-9", "-o", str(sources), "HEAD"])


def zip_stage(stage, out, date):
    paths = sorted(str(p.relative_to(stage)) for p in stage.rglob("*"))
    for path in paths:
        for part in path.split("/"):
            if not is_dos_name(part):
                raise PackageError("%s: %r is not an upper-case 8.3 name" % (path, part))
    for path in stage.rglob("*"):
        os.utime(path, (date, date))
    # FreeDOS's recommendation (-9 -k: deflate, DOS names and attributes),
    # with -X (no Unix extra fields) and times in UTC for the same bytes from
    # the same commit. The names are given in order, directories included.
    env = dict(os.environ, TZ="UTC")
    run(["zip", "-q", "-9", "-k", "-X", str(out)] + paths, cwd=stage, env=env)


def make_zip(build_dir, output, facts, date):
    final = output / "kromat.zip"
    with tempfile.TemporaryDirectory(prefix="kromat-zip-", dir=output) as temp:
        stage = Path(temp) / "stage"
        stage.mkdir()
        stage_zip(stage, build_dir, facts, date)
        made = Path(temp) / "kromat.zip"
        zip_stage(stage, made, date)
        os.replace(made, final)
    return final


def make_deb(build_dir, output, facts):
    config = build_dir / "CPackConfig.cmake"
    if not config.is_file():
        raise PackageError("%s is missing: configure the build first" % config)
    with tempfile.TemporaryDirectory(prefix="kromat-deb-", dir=output) as temp:
        run(["cpack", "--config", str(config), "-G", "DEB", "-B", temp], cwd=build_dir,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        made = sorted(Path(temp).glob("*.deb"))
        if len(made) != 1:
            raise PackageError("cpack made %d .deb files in %s" % (len(made), temp))
        if not made[0].name.startswith("kromat_%s_" % facts["version"]):
            raise PackageError("cpack named the package %s, not after version %s" % (made[0].name, facts["version"]))
        final = output / made[0].name
        os.replace(made[0], final)
    return final


def main():
    parser = argparse.ArgumentParser(description="Builds kromat.zip (FreeDOS) and the .deb of KROMAT.",
                                     epilog="Default output: BUILD/dist.")
    parser.add_argument("--build", type=Path, default=ROOT / "build", help="the build folder (default: build)")
    parser.add_argument("-o", "--output", type=Path, help="where the packages go (default: BUILD/dist)")
    parser.add_argument("--no-build", action="store_true", help="package what is built; build nothing")
    args = parser.parse_args()
    build_dir = args.build.resolve()
    output = (args.output or build_dir / "dist").resolve()

    try:
        if not args.no_build:
            build(build_dir)
        facts = read_metadata(build_dir)
        output.mkdir(parents=True, exist_ok=True)
        date = source_date()
        made = [make_zip(build_dir, output, facts, date), make_deb(build_dir, output, facts)]
    except PackageError as e:
        print("package: %s" % e, file=sys.stderr)
        return 1
    for path in made:
        print("%s (%d bytes)" % (path, path.stat().st_size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
