"""lintian on the .deb, against the expected tags of lintian_tags.txt."""

import re
import shutil
import subprocess
import unittest

from packages import HERE, deb_path

TAGS_FILE = HERE / "lintian_tags.txt"
TAG_LINE = re.compile(r"^([EWIPXCO]): kromat(?: [a-z]+)?: (\S+)")


def expected_tags():
    """{section: {(severity, tag)}} from lintian_tags.txt."""
    sections = {}
    section = None
    for line in TAGS_FILE.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            section = line.strip("[]")
            sections[section] = set()
        else:
            severity, tag = line.split()
            sections[section].add((severity, tag))
    return sections


def lintian_tags(deb):
    """{(severity, tag)} that lintian gives `deb`, and its whole output."""
    done = subprocess.run(["lintian", "--pedantic", "--display-info", "--no-cfg", str(deb)], capture_output=True, text=True)
    tags = set()
    for line in done.stdout.splitlines():
        match = TAG_LINE.match(line)
        if match:
            tags.add((match.group(1), match.group(2)))
    return tags, done.stdout + done.stderr


def check_deb(test, deb):
    """Asserts the tags of `deb` against the data file."""
    expected = expected_tags()
    maintainer = subprocess.run(["dpkg-deb", "-f", str(deb), "Maintainer"], check=True, capture_output=True,
                                text=True).stdout.strip()
    section = "errors and warnings" if "<" in maintainer else "errors and warnings without a contact"
    tags, output = lintian_tags(deb)
    serious = {(severity, tag) for severity, tag in tags if severity in "EW"}
    test.assertEqual(serious, expected[section], output)
    other = tags - serious
    test.assertLessEqual(other, expected["information allowed"], output)
    return tags


@unittest.skipUnless(shutil.which("lintian"), "lintian is not installed (tools/setup installs it)")
class Lintian(unittest.TestCase):
    def test_the_expected_tags(self):
        check_deb(self, deb_path())

    def test_the_data_file_reads(self):
        sections = expected_tags()
        self.assertEqual(set(sections), {"errors and warnings", "errors and warnings without a contact",
                                         "information allowed"})
        for severity, _ in sections["information allowed"]:
            self.assertIn(severity, "IPX")


if __name__ == "__main__":
    unittest.main()
