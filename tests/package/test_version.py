"""One version everywhere: what CMake sets (KROMAT_VERSION) is what the usage
line of the real KROMAT.COM shows in DOSBox, what kromat-palette --version
prints, and what the .deb's name and control data and the zip's LSM carry.
"""

import subprocess
import unittest

from packages import BUILD, PACKAGES, VERSION, ZIP_PATH, architecture, deb_path, dos_lines, zip_members
from kromat.dosbox import run_dos


class OneVersion(unittest.TestCase):
    def test_a_valid_debian_version(self):
        done = subprocess.run(["dpkg", "--validate-version", VERSION], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_usage_line_of_kromat_com(self):
        # Redirected, the usage text's first line end (LF CR) reaches the file
        # as CR LF CR, behind the empty line above the help.
        result = run_dos("KROMAT /?", redirect=True, probe=False)
        self.assertEqual(result.status, 1)
        self.assertTrue(result.output.startswith(b"\r\n\r\xdd KROMAT " + VERSION.encode("ascii") + b"\r\n\r"),
                        result.output[:40])

    def test_kromat_palette_version(self):
        done = subprocess.run([str(BUILD / "kromat-palette"), "--version"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.strip(), "kromat-palette " + VERSION)

    def test_the_packages(self):
        debs = sorted(path.name for path in PACKAGES.glob("*.deb"))
        self.assertEqual(debs, ["kromat_%s_%s.deb" % (VERSION, architecture())])
        control = subprocess.run(["dpkg-deb", "-f", str(deb_path()), "Version"], check=True,
                                 capture_output=True, text=True).stdout.strip()
        self.assertEqual(control, VERSION)
        lsm = dos_lines(zip_members(ZIP_PATH.read_bytes())["APPINFO/KROMAT.LSM"])
        versions = [line.split(b":", 1)[1].strip() for line in lsm if line.startswith(b"Version:")]
        self.assertEqual(versions, [VERSION.encode("ascii")])


if __name__ == "__main__":
    unittest.main()
