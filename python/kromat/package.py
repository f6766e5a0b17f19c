"""Builds the release files of KROMAT into build/dist/ (or --output DIR).

    tools/package [--build DIR] [--output DIR] [--no-build]

kromat.zip
    A FreeDOS package: APPINFO/KROMAT.LSM (the Linux Software Map entry
    that FreeDOS's package tools read), BIN/KROMAT.COM, DOC/KROMAT/KROMAT.TXT
    (the manual, from docs/kromat.txt, in code page 437 with CR LF),
    DOC/KROMAT/LICENSE.TXT, DOC/KROMAT/PALETTES/*.PAL (the build makes them
    with kromat-palette from example schemes) and SOURCE/KROMAT/SOURCES.ZIP:
    git archive of HEAD in a git checkout, else the files of the source
    tree (an unpacked release tarball). Every name is 8.3 and upper case.
kromat_<version>_<arch>.deb
    The host tools, KROMAT.COM, the palette files and example schemes, the
    manual, the manual pages, the copyright file and the changelog, made by
    CPack from the install rules.

Both are the same bytes every time from the same sources: their date is
SOURCE_DATE_EPOCH, else the time of HEAD's commit, else (no git checkout)
the newest time of a file in the source tree.

The version and the other release facts come from CMake (build/package/
metadata.txt, written at configure time). The build step configures the
build folder if needed and builds only what the packages hold; --no-build
packages what is already built; it runs CMAKE_BUILD_PARALLEL_LEVEL jobs,
else one for each CPU this process may use. Both files are written under a
temporary name first, so a failed run leaves no half-made package behind.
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

TARGETS = ["kromat_dos", "kromat-palette", "kromat-sim", "kromat-picture", "kromat-palettes", "kromat-docs"]

LSM_TEMPLATE = ROOT / "docs" / "kromat.lsm.in"
MANUAL_SOURCE = ROOT / "docs" / "kromat.txt"
LICENSE_SOURCE = ROOT / "LICENSE"
MANUAL_COLUMNS = 79
PALETTE_FILE_BYTES = 48
# What is not source in a tree without git: build folders (a folder that
# holds a CMakeCache.txt), Python's caches, npm's node_modules, git.
NOT_SOURCE_NAMES = {"__pycache__", ".git", "node_modules"}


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
    # cmake --build takes CMAKE_BUILD_PARALLEL_LEVEL itself.
    jobs = [] if os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") else ["-j%d" % len(os.sched_getaffinity(0))]
    run(["cmake", "--build", str(build_dir)] + jobs + ["--target"] + TARGETS, stdout=subprocess.DEVNULL)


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


def git_checkout():
    """True when the source tree is a git checkout that git can read."""
    if not (ROOT / ".git").exists():
        return False
    try:
        done = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--verify", "-q", "HEAD"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        return False
    return done.returncode == 0


def tree_files(build_dir):
    """The files of the source tree, sorted, as paths relative to it:
    everything but build folders (this one and any holding CMakeCache.txt)
    and NOT_SOURCE_NAMES."""
    build_dir = build_dir.resolve()
    found = []
    for folder, folders, files in os.walk(ROOT):
        here = Path(folder)
        folders[:] = sorted(name for name in folders if name not in NOT_SOURCE_NAMES
                            and (here / name).resolve() != build_dir
                            and not (here / name / "CMakeCache.txt").exists())
        found.extend((here / name).relative_to(ROOT) for name in files)
    return sorted(found)


def source_date(build_dir):
    """Seconds since 1970 of the release: SOURCE_DATE_EPOCH, else HEAD's
    commit time, else the newest file time of the tree."""
    if os.environ.get("SOURCE_DATE_EPOCH", "").isdigit():
        return int(os.environ["SOURCE_DATE_EPOCH"])
    if git_checkout():
        done = run(["git", "-C", str(ROOT), "log", "-1", "--format=%ct", "HEAD"], capture_output=True, text=True)
        return int(done.stdout.strip())
    return max(int((ROOT / path).lstat().st_mtime) for path in tree_files(build_dir))


def zip_tree(out, build_dir, date):
    """SOURCES.ZIP from the tree itself, for a tree without git: its files
    in order, each with the release date."""
    paths = [str(path) for path in tree_files(build_dir)]
    with tempfile.TemporaryDirectory(prefix="kromat-sources-") as temp:
        # Copies with the date, so that the zip does not take the times of
        # the files as they happen to be.
        for path in paths:
            copy = Path(temp) / path
            copy.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(ROOT / path, copy, follow_symlinks=False)
            os.utime(copy, (date, date), follow_symlinks=False)
        env = dict(os.environ, TZ="UTC")
        run(["zip", "-q", "-9", "-X", "-y", str(out.resolve())] + paths, cwd=temp, env=env,
            stdout=subprocess.DEVNULL)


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

    put("DOC/KROMAT/LICENSE.TXT", dos_text(LICENSE_SOURCE.read_text(encoding="utf-8"), "LICENSE", "ascii"))

    for name in facts.get("palettes", "").split():
        palette = build_dir / "palettes" / name
        if not palette.is_file():
            raise PackageError("%s is missing: build the project first" % palette)
        data = palette.read_bytes()
        if len(data) != PALETTE_FILE_BYTES:
            raise PackageError("%s has %d bytes, not %d" % (palette, len(data), PALETTE_FILE_BYTES))
        put("DOC/KROMAT/PALETTES/" + palette.name, data)

    sources = stage / "SOURCE" / "KROMAT" / "SOURCES.ZIP"
    sources.parent.mkdir(parents=True, exist_ok=True)
    if git_checkout():
        changed = run(["git", "-C", str(ROOT), "status", "--porcelain", "--untracked-files=no"],
                      capture_output=True, text=True).stdout
        if changed.strip():
            print("package: SOURCES.ZIP holds HEAD; changes not committed are not in it", file=sys.stderr)
        run(["git", "-C", str(ROOT), "archive", "--format=zip", "-9", "-o", str(sources), "HEAD"])
    else:
        zip_tree(sources, build_dir, date)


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


def make_deb(build_dir, output, facts, date):
    config = build_dir / "CPackConfig.cmake"
    if not config.is_file():
        raise PackageError("%s is missing: configure the build first" % config)
    with tempfile.TemporaryDirectory(prefix="kromat-deb-", dir=output) as temp:
        # CPack dates the files of the package SOURCE_DATE_EPOCH: the date
        # of the zip.
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(date))
        run(["cpack", "--config", str(config), "-G", "DEB", "-B", temp], cwd=build_dir, env=env,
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
        date = source_date(build_dir)
        made = [make_zip(build_dir, output, facts, date), make_deb(build_dir, output, facts, date)]
    except PackageError as e:
        print("package: %s" % e, file=sys.stderr)
        return 1
    for path in made:
        print("%s (%d bytes)" % (path, path.stat().st_size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
