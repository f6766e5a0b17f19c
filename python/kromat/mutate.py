"""A mutation run: puts deliberate one-line faults into a copy of the tree,
one at a time, builds the copy incrementally and runs the tests that guard
that area; a fault the tests do not notice has survived. Reports, per
area, the faults that survived and the share caught. A developer tool, not
part of the test command (docs/mutation-runs.md).

    tools/mutate [AREA...] [--list] [--work DIR] [--only TEXT]

The faults are in tools/mutations/AREA.faults, one a line, fields
separated by tabs:

    file    original text    replacement    [key=value ...]

The original text must occur exactly once in the file; "<NL>" in it or in
the replacement stands for a line end (for assembly, whose lines repeat). Keys: tests=ctest
options for this fault alone (else the area's), build=targets to build
(else the area's), equivalent=why the fault cannot change behaviour (it is
tried but not counted). Lines "tests: OPTIONS" and "build: TARGETS" set the
area's defaults; "#" starts a comment line.
"""

import argparse
import os
import shlex
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FAULT_LISTS = ROOT / "tools" / "mutations"
DEFAULT_WORK = Path("/tmp/kromat-mutate")
BUILD_TIMEOUT = 600
TEST_TIMEOUT = 120  # per test; a fault may make one loop forever
GOAL = 90.0
LINE_END = "<NL>"


class Fault:
    def __init__(self, area, number, file, original, replacement, options, tests, build):
        self.area, self.number = area, number
        self.file, self.original, self.replacement = file, original, replacement
        self.tests = shlex.split(options.get("tests", tests))
        self.build = options.get("build", build).split()
        self.equivalent = options.get("equivalent")

    def __str__(self):
        return "%s: %s -> %s" % (self.file, " / ".join(self.original.split("\n")).strip(),
                                 " / ".join(self.replacement.split("\n")).strip())


def read_faults(area):
    path = FAULT_LISTS / (area + ".faults")
    tests, build = "-L host", "unit_tests palette_tests"
    faults = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("tests:"):
            tests = line[len("tests:"):].strip()
            continue
        if line.startswith("build:"):
            build = line[len("build:"):].strip()
            continue
        fields = line.split("\t")
        if len(fields) < 3:
            raise SystemExit("%s:%d: file, original and replacement, separated by tabs" % (path, number))
        options = {}
        for field in fields[3:]:
            key, _, value = field.partition("=")
            options[key.strip()] = value.strip()
        original, replacement = (f.replace(LINE_END, "\n") for f in fields[1:3])
        faults.append(Fault(area, number, fields[0], original, replacement, options, tests, build))
    return faults


def tree_files():
    out = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT, capture_output=True,
                         text=True, check=True).stdout
    return [f for f in out.splitlines() if not f.startswith("build/") and (ROOT / f).is_file()]


def sync_copy(work):
    """The tree's files into work/src; only changed ones are written, so the
    copy's build stays incremental."""
    source = work / "src"
    for name in tree_files():
        data = (ROOT / name).read_bytes()
        target = source / name
        if target.is_file() and target.read_bytes() == data:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        os.chmod(target, (ROOT / name).stat().st_mode & 0o777)
    return source


def configure(source, build):
    if (build / "CMakeCache.txt").is_file():
        return
    # Host code without optimisation or debug information compiles fastest;
    # the sanitizers make a read past a buffer fail its test, as the suite's
    # sanitizer run does; the DOS programs keep their own options. A fault
    # may well warn.
    subprocess.run(["cmake", "-S", str(source), "-B", str(build), "-DCMAKE_BUILD_TYPE=Debug",
                    "-DCMAKE_CXX_FLAGS_DEBUG=-O0", "-DKROMAT_SANITIZE=ON", "-DKROMAT_WERROR=OFF"],
                   check=True, stdout=subprocess.DEVNULL)


def build_targets(build, targets):
    run = subprocess.run(["cmake", "--build", str(build), "-j2", "--target"] + targets,
                         capture_output=True, text=True, timeout=BUILD_TIMEOUT)
    return run.returncode == 0, run.stdout + run.stderr


def run_tests(build, options):
    run = subprocess.run(["ctest", "--test-dir", str(build), "-j2", "--timeout", str(TEST_TIMEOUT)] + options,
                         capture_output=True, text=True)
    if "No tests were found" in run.stdout + run.stderr:
        raise SystemExit("no tests match %s" % " ".join(options))
    return run.returncode == 0


def apply(source, fault):
    path = source / fault.file
    text = path.read_text(encoding="utf-8")
    count = text.count(fault.original)
    if count != 1:
        raise SystemExit("%s:%d: the original text occurs %d times in %s" %
                         (FAULT_LISTS / (fault.area + ".faults"), fault.number, count, fault.file))
    path.write_text(text.replace(fault.original, fault.replacement), encoding="utf-8")
    return text


def main(argv=None):
    parser = argparse.ArgumentParser(description="one-line faults in a copy of the tree, and the tests that catch them")
    parser.add_argument("areas", nargs="*", help="areas (tools/mutations/AREA.faults); default: all")
    parser.add_argument("--work", type=Path, default=DEFAULT_WORK, help="folder of the copy and its build")
    parser.add_argument("--list", action="store_true", help="list the faults, run nothing")
    parser.add_argument("--only", help="only the faults whose line contains this text")
    args = parser.parse_args(argv)

    areas = args.areas or sorted(p.stem for p in FAULT_LISTS.glob("*.faults"))
    faults = [f for area in areas for f in read_faults(area)]
    if args.only:
        faults = [f for f in faults if args.only in "\t".join((f.file, f.original, f.replacement))]
    wrong = ["%s:%d: the original text occurs %d times in %s" % (FAULT_LISTS / (f.area + ".faults"), f.number, n, f.file)
             for f in faults for n in [(ROOT / f.file).read_text(encoding="utf-8").count(f.original)] if n != 1]
    if wrong:
        raise SystemExit("\n".join(wrong))
    if args.list:
        for f in faults:
            print("%-12s %s%s" % (f.area, f, "  (equivalent)" if f.equivalent else ""))
        return 0

    source = sync_copy(args.work)
    build = args.work / "build"
    configure(source, build)

    # The unchanged copy first: its tests must pass, or nothing can be told.
    for options, targets in sorted({(tuple(f.tests), tuple(f.build)) for f in faults}):
        built, log = build_targets(build, list(targets))
        if not built:
            print(log[-3000:])
            raise SystemExit("the unchanged copy does not build %s" % " ".join(targets))
        if not run_tests(build, list(options)):
            raise SystemExit("the unchanged copy fails ctest %s" % " ".join(options))

    results = {area: {"caught": [], "survived": [], "equivalent": [], "unbuilt": []} for area in areas}
    for i, fault in enumerate(faults, 1):
        original = apply(source, fault)
        try:
            built, _ = build_targets(build, fault.build)
            if not built:
                outcome = "unbuilt"
            elif run_tests(build, fault.tests):
                outcome = "equivalent" if fault.equivalent else "survived"
            else:
                outcome = "caught" if not fault.equivalent else "equivalent"
        finally:
            (source / fault.file).write_text(original, encoding="utf-8")
        results[fault.area][outcome].append(fault)
        print("[%d/%d] %-9s %-12s %s" % (i, len(faults), outcome, fault.area, fault), flush=True)
    # Leave the copy's build matching the tree again.
    for targets in sorted({tuple(f.build) for f in faults}):
        build_targets(build, list(targets))

    print()
    below = False
    for area in areas:
        r = results[area]
        counted = len(r["caught"]) + len(r["survived"])
        share = 100.0 * len(r["caught"]) / counted if counted else 100.0
        below |= share < GOAL
        print("%-12s %3d of %3d caught (%5.1f %%); %d equivalent, %d did not build" %
              (area, len(r["caught"]), counted, share, len(r["equivalent"]), len(r["unbuilt"])))
        for f in r["survived"]:
            print("    survived: %s" % f)
        for f in r["unbuilt"]:
            print("    did not build: %s" % f)
    return 1 if below else 0


if __name__ == "__main__":
    sys.exit(main())
