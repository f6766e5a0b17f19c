"""The 8.3 rule of the packager and of tools/run-kromat (kromat.dos_names):
which names DOS takes, and the names made up for host files."""

import unittest

from kromat.dos_names import dos_name, is_dos_name


class EightThree(unittest.TestCase):
    def test_names_dos_takes_and_names_it_does_not(self):
        cases = {
            "KROMAT.COM": True, "A": True, "ABCDEFGH.TXT": True, "SOLAR.PAL": True, "A_B-C~1.$$$": True,
            "ABCDEFGHI.TXT": False,   # stem over 8
            "A.TEXT": False,          # extension over 3
            "kromat.com": False,      # lower case
            "A.B.C": False, ".PAL": False, "A.": False, "": False, "MY FILE": False,
            "CON": False, "NUL.DAT": False, "LPT1.TXT": False, "CLOCK$": False,   # devices
        }
        for name, taken in cases.items():
            with self.subTest(name=name):
                self.assertEqual(is_dos_name(name), taken)

    def test_host_file_names_become_unique_8_3_names(self):
        taken = set()
        made = []
        for path in ("some/dir/my campbell.pal", "other/My Campbell.pal", "x/con.pal", "ö.pal", "archive.tar.gz",
                     "README"):
            name = dos_name(path, taken)
            taken.add(name)
            made.append(name)
            self.assertTrue(is_dos_name(name), name)
        self.assertEqual(made, ["MYCAMPBE.PAL", "MYCAMP~1.PAL", "CON~1.PAL", "FILE.PAL", "ARCHIVET.GZ", "README"])


if __name__ == "__main__":
    unittest.main()
