"""The command-line front end of the real KROMAT.COM in DOSBox: exit status,
the exact bytes of the usage text and messages in a redirected file, text on
the screen in the attribute found under the cursor, and the VGA check."""

import unittest

from kromat.dosbox import run_many
from kromat.state import State

# Every line end LF CR reaches a file as CR LF CR (text-mode stream).
USAGE = (
    b"\r\n\r\xdd KROMAT 1.00d\r\n\r"
    b"\xdd\r\n\r"
    b"\xdd Syntax  : KROMAT [/BCDEILRS] \r\n\r"
    b"\xdd\r\n\r"
    b"\xdd Optionen: /B n       Rahmenfarbe setzen, n = 0..15\r\n\r"
    b"\xdd           /C n       Blinken aus- (n = 0) oder einschalten (n = 1)\r\n\r"
    b"\xdd           /D         Paletten\x84nderungen verhindern\r\n\r"
    b"\xdd           /E         Paletten\x84nderungen erm\x94glichen\r\n\r"
    b"\xdd           /G         Graustufendarstellung\r\n\r"
    b"\xdd           /L name    Palette laden\r\n\r"
    b"\xdd           /P         neue Print-Screen Routine installieren\r\n\r"
    b"\xdd           /R         Originalpalette wiederherstellen\r\n\r"
    b"\xdd           /S n:r:b:g einzelne Farbe setzen\r\n\r"
    b"\xdd           /T         Testbild anzeigen\r\n\r"
    b"\xdd           /X         Bildschirm dunkelschalten\r\n\r"
)
INVALID_OPTION = b">>> Invalid Option\r\n\r\n\r"
NEEDS_VGA = b"\r\n\rDieses Programm ben\x94tigt eine VGA Karte!\r\n\r"

# The usage lines as they stand on the screen (CP437 bytes, no line ends).
USAGE_SCREEN_LINES = [line.strip(b"\r\n") for line in USAGE.split(b"\n\r")[1:-1]]

# Saves the state just before the command, to compare with the probe's after it.
PROBE_BEFORE = ["PROBE", "REN STATE.BIN BEFORE.BIN"]

RUNS = {
    "no_arguments": dict(cmd="KROMAT", redirect=True),
    "help": dict(cmd="KROMAT /?", redirect=True),
    "invalid_letter": dict(cmd="KROMAT /z", redirect=True),
    "missing_file_name": dict(cmd="KROMAT /L", redirect=True),
    "not_an_option": dict(cmd="KROMAT foo /G", redirect=True, before=PROBE_BEFORE),
    "grey_control": dict(cmd="KROMAT /G", redirect=True, before=PROBE_BEFORE),
    # Blinking white on blue under the cursor: the console takes 1Fh.
    "console_usage": dict(cmd="KROMAT", before=["SETMODE 3 9F"]),
    "console_ok": dict(cmd="KROMAT /D", before=["SETMODE 3"]),
    "console_error": dict(cmd="KROMAT /S 300:0:0:0", before=["SETMODE 3"]),
    "console_invalid": dict(cmd="KROMAT /z", before=["SETMODE 3"]),
    "nul_device": dict(cmd="KROMAT /D > NUL", before=["SETMODE 3"]),
    "ega_no_arguments": dict(cmd="KROMAT", redirect=True, machine="ega"),
    "ega_with_arguments": dict(cmd="KROMAT /G /z", redirect=True, machine="ega", before=PROBE_BEFORE),
}


class FrontEndInDosbox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        names = list(RUNS)
        cls.results = dict(zip(names, run_many([RUNS[name] for name in names])))

    def test_usage_text_and_status_one(self):
        for name, expected in [("no_arguments", USAGE), ("help", USAGE),
                               ("invalid_letter", INVALID_OPTION + USAGE),
                               ("missing_file_name", INVALID_OPTION + USAGE)]:
            with self.subTest(RUNS[name]["cmd"]):
                r = self.results[name]
                self.assertEqual(r.status, 1)
                self.assertEqual(r.output, expected)

    def test_first_word_not_an_option_does_nothing(self):
        r = self.results["not_an_option"]
        self.assertEqual(r.status, 0)
        self.assertEqual(r.output, b"")
        self.assertEqual(r.state.dac, State(r.files["BEFORE.BIN"]).dac)
        # The same comparison sees /G when it is carried out.
        control = self.results["grey_control"]
        self.assertEqual(control.status, 0)
        self.assertNotEqual(control.state.dac, State(control.files["BEFORE.BIN"]).dac)

    def test_usage_on_the_console_in_the_attribute_under_the_cursor(self):
        r = self.results["console_usage"]
        self.assertEqual(r.status, 1)
        self.assertEqual(r.output, b"")
        s = r.state
        self.assertEqual(s.screen[0:2], b" \x9f")  # row 0 only got LF CR
        for row, line in enumerate(USAGE_SCREEN_LINES, start=1):
            with self.subTest(row=row):
                self.assertEqual(bytes(s.char_at(c, row) for c in range(len(line))), line)
                self.assertEqual(s.char_at(0, row), 0xDD)
                self.assertEqual({s.attr_at(c, row) for c in range(len(line))}, {0x1F})
                # Cells the text did not reach keep the screen's attribute.
                self.assertEqual(s.attr_at(79, row), 0x9F)
        self.assertEqual(s.cursor, (0, 16))

    def test_ok_then_cursor_on_next_line(self):
        r = self.results["console_ok"]
        self.assertEqual(r.status, 0)
        s = r.state
        self.assertEqual(s.screen[0:6], b"o\x07k\x07 \x07")
        self.assertEqual(s.cursor, (0, 1))
        self.assertTrue(s.bda[0x89] & 0x08)  # default palette loading off

    def test_error_report_leaves_the_cursor_behind_the_message(self):
        r = self.results["console_error"]
        self.assertEqual(r.status, 1)
        message = "FEHLER: Farbnummer mu\u00df im Bereich 0..255 liegen!"
        self.assertEqual(r.state.text_lines()[0], message)
        self.assertEqual(r.state.cursor, (len(message), 0))

    def test_invalid_option_message_comes_before_the_usage_on_the_console(self):
        r = self.results["console_invalid"]
        self.assertEqual(r.status, 1)
        lines = r.state.text_lines()
        self.assertEqual(lines[0], ">>> Invalid Option")
        self.assertEqual(lines[1:3], ["", ""])
        self.assertEqual(lines[3], "\u258c KROMAT 1.00d")
        self.assertEqual(r.state.cursor, (0, 18))

    def test_null_device_output_still_appears_on_the_screen(self):
        r = self.results["nul_device"]
        self.assertEqual(r.status, 0)
        self.assertEqual(r.state.text_lines()[0], "ok")
        self.assertEqual(r.state.cursor, (0, 1))

    def test_non_vga_adapter_gets_only_the_adapter_message(self):
        for name in ("ega_no_arguments", "ega_with_arguments"):
            with self.subTest(RUNS[name]["cmd"]):
                r = self.results[name]
                self.assertEqual(r.status, 1)
                self.assertEqual(r.output, NEEDS_VGA)
        r = self.results["ega_with_arguments"]
        self.assertEqual(r.state.palette, State(r.files["BEFORE.BIN"]).palette)


if __name__ == "__main__":
    unittest.main()
