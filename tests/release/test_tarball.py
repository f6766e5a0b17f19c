"""A release tarball as a distribution builds it: git archive of HEAD,
unpacked where there is no .git, configured as a Debian packager does
(build type None, dpkg-buildflags with all hardening, the contact of
DEBFULLNAME and DEBEMAIL where the environment has one), built and packaged with its own tools/package. The package tests
then run from the unpacked tree against what it made, and a second
tools/package run must give the same bytes.
"""

import os
import shutil
import subprocess
import unittest
from pathlib import Path

from kromat.build import SOURCE_ROOT, build_dir

# The programs the package tests run in DOSBox besides KROMAT.COM.
DOS_TEST_TARGETS = ["dos_probe", "dos_keys", "dos_setmode"]
PACKAGE_TESTS = ["test_deb", "test_dos_zip", "test_lintian", "test_version"]


def git(*args):
    return subprocess.run(["git", "-C", str(SOURCE_ROOT), *args], check=True, capture_output=True)


def is_git_checkout():
    if not (SOURCE_ROOT / ".git").exists() or shutil.which("git") is None:
        return False
    return subprocess.run(["git", "-C", str(SOURCE_ROOT), "rev-parse", "--verify", "-q", "HEAD"],
                          capture_output=True).returncode == 0


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if done.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(map(str, command)), done.returncode,
                                                       done.stdout[-3000:], done.stderr[-3000:]))
    return done


@unittest.skipUnless(is_git_checkout(), "not a git checkout: there is no HEAD to make a tarball of")
class FromATarball(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        work = build_dir() / "tarball-test"
        shutil.rmtree(work, ignore_errors=True)
        work.mkdir(parents=True)
        version = run(["git", "-C", str(SOURCE_ROOT), "describe", "--always"]).stdout.strip()
        archive = work / ("kromat-%s.tar" % version)
        git("archive", "--format=tar", "--prefix=kromat/", "-o", str(archive), "HEAD")
        run(["tar", "-xf", str(archive), "-C", str(work)])
        cls.tree = work / "kromat"
        cls.build = cls.tree / "build"
        cls.dist = work / "dist"
        cls.commit_time = int(git("log", "-1", "--format=%ct", "HEAD").stdout)

        env = {k: v for k, v in os.environ.items()
               if k not in ("SOURCE_DATE_EPOCH", "KROMAT_BUILD", "PYTHONPATH", "CXXFLAGS", "CPPFLAGS", "LDFLAGS")}
        flags = run(["dpkg-buildflags", "--export=sh"], env=dict(env, DEB_BUILD_MAINT_OPTIONS="hardening=+all"),
                    cwd=cls.tree).stdout
        for line in flags.splitlines():
            name, _, value = line.removeprefix("export ").partition("=")
            env[name] = value.strip('"')
        cls.env = env
        run(["cmake", "-S", str(cls.tree), "-B", str(cls.build), "-DCMAKE_BUILD_TYPE=None"], env=env)
        jobs = [] if env.get("CMAKE_BUILD_PARALLEL_LEVEL") else ["-j%d" % len(os.sched_getaffinity(0))]
        run(["cmake", "--build", str(cls.build), *jobs, "--target", *DOS_TEST_TARGETS], env=env)
        cls.packaged = run([str(cls.tree / "tools" / "package"), "--build", str(cls.build), "--output",
                            str(cls.dist)], env=env)

    def test_no_git_in_the_tree(self):
        self.assertFalse((self.tree / ".git").exists())

    def test_the_package_tests_pass_on_its_packages(self):
        env = dict(self.env, KROMAT_BUILD=str(self.build), KROMAT_PACKAGES=str(self.dist),
                   KROMAT_VERSION=self.version(),
                   PYTHONPATH="%s:%s" % (self.tree / "python", self.tree / "tests"))
        done = subprocess.run(["python3", "-m", "unittest", *PACKAGE_TESTS], cwd=self.tree / "tests" / "package",
                              env=env, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr[-6000:])
        self.assertNotIn("skipped", done.stderr)

    def version(self):
        facts = (self.build / "package" / "metadata.txt").read_text(encoding="utf-8")
        return dict(line.split("=", 1) for line in facts.splitlines())["version"]

    def test_dated_by_the_newest_file(self):
        # git archive gives every file the commit's time, so the newest file
        # of the tree dates the release as HEAD would.
        lsm = subprocess.run(["unzip", "-p", str(self.dist / "kromat.zip"), "APPINFO/KROMAT.LSM"],
                             check=True, capture_output=True).stdout.decode("ascii")
        day = subprocess.run(["date", "-u", "-d", "@%d" % self.commit_time, "+%Y-%m-%d"], check=True,
                             capture_output=True, text=True).stdout.strip()
        self.assertIn("Entered-date:   %s\r\n" % day, lsm)

    def test_a_second_run_gives_the_same_files(self):
        again = self.dist.parent / "dist-again"
        run([str(self.tree / "tools" / "package"), "--build", str(self.build), "--output", str(again),
             "--no-build"], env=self.env)
        made = sorted(path.name for path in self.dist.iterdir())
        self.assertEqual(sorted(path.name for path in again.iterdir()), made)
        for name in made:
            with self.subTest(name=name):
                self.assertEqual((again / name).read_bytes(), (self.dist / name).read_bytes())

    def test_cmake_install_puts_the_files_of_the_deb(self):
        # The same files in the same places as the .deb, here below a
        # staging folder with the prefix /usr.
        stage = self.dist.parent / "install"
        shutil.rmtree(stage, ignore_errors=True)
        run(["cmake", "--install", str(self.build), "--prefix", "/usr"], env=dict(self.env, DESTDIR=str(stage)))
        installed = sorted("./" + str(p.relative_to(stage)) for p in stage.rglob("*") if not p.is_dir())
        deb = next(self.dist.glob("*.deb"))
        listing = run(["dpkg-deb", "-c", str(deb)]).stdout.splitlines()
        packaged = sorted(line.split()[5] for line in listing if not line.startswith("d"))
        self.assertEqual(installed, packaged)
        page = subprocess.run(["zcat", str(stage / "usr/share/man/man1/kromat-palette.1.gz")], check=True,
                              capture_output=True, text=True).stdout
        self.assertIn("/usr/share/kromat/schemes/", page)


if __name__ == "__main__":
    unittest.main()
