"""Self-test of the qemu boot image's DOS subset, on both ROM BIOSes: one
small program per DOS service (programs/*.cpp), and what MS-DOS would give
it, written out here by hand: the PSP and the environment, the switch
character, device information, the file services, Ctrl-C and INT 23h,
console input, the remaining services, and the loud failure of anything
the subset does not serve."""

import struct
import unittest

from kromat.qemu import (BIOSES, LGPL_VGABIOS, CTRL_BREAK, CTRL_C, END_KEY_WAIT, END_WATCHDOG, QemuError, Step, run_line,
                         run_many, run_qemu)

LETTER_A, LETTER_B, ENTER, F1 = 0x1E61, 0x3062, 0x1C0D, 0x3B00
IN_DAT = b"12345678abc"
TAIL_126 = b" " + b"x" * 125
TAIL_127 = b" " + b"/E " * 42
RAW_TAIL = bytes([0xFF]) + b" \x01\x02/B 5" + b"\x7f" * 120  # a length byte DOS never writes, control bytes
assert len(TAIL_127) == 127 and len(RAW_TAIL) == 128

# name: run_line arguments (bios added per run)
RUNS = {
    "psp": dict(cmd="QPSP /a b", redirect=True),
    "psp_empty": dict(cmd="QPSP", redirect=True),
    "psp_126": dict(steps=[Step("QPSP", TAIL_126, stdout="OUT.TXT")], redirect_name="OUT.TXT"),
    "psp_127": dict(steps=[Step("QPSP", TAIL_127, stdout="OUT.TXT")], redirect_name="OUT.TXT"),
    "psp_raw": dict(steps=[Step("QPSP", raw_tail=RAW_TAIL, stdout="OUT.TXT")], redirect_name="OUT.TXT"),
    "switch_set": dict(cmd="QSWITCH -", redirect=True),
    "switch_start_minus": dict(cmd="QSWITCH", redirect=True, switch_char="-"),
    "switch_kept": dict(cmd="QSWITCH", redirect=True, before=("QSWITCH -",)),
    "devices": dict(cmd="QDEVICE NUL CON PRN AUX IN.DAT NONE C:\\DIR\\NUL.TXT con", redirect=True,
                    files={"IN.DAT": IN_DAT}, keys=(LETTER_A, ENTER, LETTER_B, ENTER)),
    "devices_console": dict(cmd="QDEVICE"),
    "devices_stdin": dict(cmd="QDEVICE CON", redirect=True, stdin=b"zz\r", keys=(LETTER_A, ENTER)),
    "files": dict(cmd="QFILES IN.DAT NEW.TXT", redirect=True, files={"IN.DAT": IN_DAT}),
    "files_failing_read": dict(cmd="QFILES IN.DAT NEW.TXT", redirect=True, files={"IN.DAT": IN_DAT},
                               failing_read=(2, 0x1E)),
    "files_then_read": dict(cmd="QDEVICE NEW.TXT", redirect=True, before=("QFILES IN.DAT NEW.TXT",),
                            files={"IN.DAT": IN_DAT}),
    "keys_07": dict(cmd="QKEYS 07 3", redirect=True, keys=(LETTER_A, F1)),
    "keys_07_ctrl_c": dict(cmd="QKEYS 07 1", redirect=True, keys=(CTRL_C,)),
    "keys_08_ctrl_c": dict(cmd="QKEYS 08 1", redirect=True, keys=(CTRL_C,)),
    "keys_0b_ready": dict(cmd="QKEYS 0B 2", redirect=True, keys=(LETTER_A,)),
    "keys_0b_none": dict(cmd="QKEYS 0B 1", redirect=True),
    "keys_later": dict(cmd="QKEYS 07 2", redirect=True, later_keys=(LETTER_A, LETTER_B)),
    "keys_stdin": dict(cmd="QKEYS 07 2", redirect=True, stdin=b"xy"),
    "keys_stdin_status": dict(cmd="QKEYS 0B 1", redirect=True, stdin=b""),
    "keys_stop": dict(cmd="QKEYS 07 2", redirect=True, keys=(LETTER_A,), stop_at_key_wait=True),
    "keys_watchdog": dict(cmd="QKEYS 07 1", redirect=True, watchdog_seconds=1, strict=False),
    "rom": dict(cmd="QROM", redirect=True),
    "misc": dict(cmd="QMISC", redirect=True),
    "misc_unserved_21": dict(cmd="QMISC 19", redirect=True, strict=False),
    "misc_unserved_2f": dict(cmd="QMISC 2F", redirect=True, strict=False),
}

# Ctrl-C typed ahead, then QCTRLC HANDLER CALL: (status, type, output, calls)
# where type 1 is "ended by Ctrl-C" and calls counts the handler's calls.
ABORTED = (0, 1, b"", 0)
CTRL_C_CASES = {
    # DOS's own handler ends the program with errorlevel 0.
    "none 0B": ABORTED,
    # IRET: the call is made again (now no key is waiting).
    "iret 0B": (7, 0, b"call=0B al=00 calls=1 \r\n", 1),
    "stc 0B": ABORTED,
    "clc 0B": (7, 0, b"call=0B al=00 calls=1 \r\n", 1),
    "keep 0B": (7, 0, b"call=0B al=00 calls=1 \r\n", 1),
    # 08h reads the Ctrl-C and calls INT 23h; made again, it reads the next key.
    "iret 08": (7, 0, b"call=08 al=61 calls=1 \r\n", 1),
    # 07h reads without a Ctrl-C check: AL=03h.
    "iret 07": (7, 0, b"call=07 al=03 calls=0 \r\n", 0),
    # 02h looks first; made again, it writes its 'x' into the redirected output.
    "iret 02": (7, 0, b"xcall=02 al=78 calls=1 \r\n", 1),
    # 30h does not look for Ctrl-C while BREAK is off.
    "iret 30": (7, 0, b"call=30 al=05 calls=0 \r\n", 0),
}
CTRL_C_RUNS = {
    "ctrl_c " + line: dict(cmd="QCTRLC " + line, redirect=True, keys=(CTRL_C,), later_keys=(LETTER_A,))
    for line in CTRL_C_CASES
}
CTRL_C_RUNS.update({
    # With BREAK=ON the first call of all would find a Ctrl-C typed ahead, so
    # it is typed as the program calls 30h.
    "break_on 30": dict(cmd="QCTRLC iret 30", redirect=True, type_at=((0x30, 1), (CTRL_C,)), break_on=True),
    "break_on none 30": dict(cmd="QCTRLC none 30", redirect=True, type_at=((0x30, 1), (CTRL_C,)),
                             break_on=True),
    "break_on first call": dict(cmd="QCTRLC iret 30", redirect=True, keys=(CTRL_C,), break_on=True),
    "ctrl_break 0B": dict(cmd="QCTRLC iret 0B", redirect=True, keys=(CTRL_BREAK,)),
    "keep then next": dict(cmd="QCTRLC keep 0B", redirect=True, keys=(CTRL_C,), after=("QKEYS 0B 1",)),
})

_results = {}


def setUpModule():
    runs, names = [], []
    for bios in BIOSES:
        for name, run in list(RUNS.items()) + list(CTRL_C_RUNS.items()):
            names.append((bios, name))
            runs.append(dict(run, bios=bios))
    for key, result in zip(names, run_many(runs)):
        _results[key] = result


def buffered_keys(state):
    bda = state.bda
    head, tail = struct.unpack_from("<HH", bda, 0x1A)
    keys = []
    while head != tail:
        keys.append(struct.unpack_from("<H", bda, head)[0])
        head = head + 2 if head + 2 < 0x3E else 0x1E
    return keys


class SubsetCase(unittest.TestCase):
    def each(self, name):
        """(bios, result) of run `name` on each BIOS."""
        return [(bios, _results[(bios, name)]) for bios in BIOSES]


class ProgramSegmentPrefix(SubsetCase):
    def psp(self, result):
        self.assertEqual(result.status, 0)
        self.assertEqual(len(result.output), 512)
        return result.output[:256], result.output[256:]

    def test_fields_as_dos_builds_them(self):
        for bios, r in self.each("psp"):
            with self.subTest(bios=bios, run="psp"):
                psp, environment = self.psp(r)
                self.assertEqual(psp[0:2], b"\xcd\x20")                  # INT 20h
                self.assertGreater(struct.unpack_from("<H", psp, 2)[0], 0x6000)  # memory top above the PSP
                self.assertEqual(psp[0x18:0x1E], b"\x01\x01\x01\x00\x02\xff")  # job file table
                self.assertEqual(psp[0x50:0x53], b"\xcd\x21\xcb")        # INT 21h, RETF
                # The saved INT 22h/23h/24h are what DOS puts back at the end.
                saved = struct.unpack_from("<III", psp, 0x0A)
                self.assertEqual(saved[1], r.extra.vectors[0x23])
                self.assertEqual(saved[2], r.extra.vectors[0x24])
                self.assertEqual(saved[1], r.exits[0].int23_at_start)
                self.assertNotEqual(struct.unpack_from("<H", psp, 0x2C)[0], 0)
                # Environment strings, the empty one, a count of 1, the program's path.
                strings, _, rest = environment.partition(b"\0\0")
                self.assertIn(b"COMSPEC=C:\\COMMAND.COM", strings.split(b"\0"))
                self.assertEqual(rest[:2], b"\x01\x00")
                self.assertEqual(rest[2:].split(b"\0")[0], b"C:\\QPSP.COM")

    def test_command_tail(self):
        cases = {"psp": b"\x05 /a b\r", "psp_empty": b"\x00\r", "psp_126": b"\x7e" + TAIL_126 + b"\r"}
        for name, tail in cases.items():
            for bios, r in self.each(name):
                with self.subTest(bios=bios, run=name):
                    psp, _ = self.psp(r)
                    self.assertEqual(psp[0x80:0x80 + len(tail)], tail)

    def test_longest_tail_fills_the_psp_and_has_no_cr(self):
        for bios, r in self.each("psp_127"):
            with self.subTest(bios=bios, run="psp_127"):
                psp, _ = self.psp(r)
                self.assertEqual(psp[0x80], 127)
                self.assertEqual(psp[0x81:0x100], TAIL_127)
                self.assertNotIn(b"\r", psp[0x80:0x100])

    def test_tail_passed_byte_for_byte(self):
        for bios, r in self.each("psp_raw"):
            with self.subTest(bios=bios, run="psp_raw"):
                psp, _ = self.psp(r)
                self.assertEqual(psp[0x80:0x100], RAW_TAIL)


class SwitchCharacter(SubsetCase):
    def test_get_and_set(self):
        for bios, r in self.each("switch_set"):
            with self.subTest(bios=bios, run="switch_set"):
                self.assertEqual((r.status, r.output), (0, b"/-"))

    def test_runner_starts_with_minus(self):
        for bios, r in self.each("switch_start_minus"):
            with self.subTest(bios=bios, run="switch_start_minus"):
                self.assertEqual(r.output, b"-")

    def test_setting_lasts_for_the_next_program(self):
        for bios, r in self.each("switch_kept"):
            with self.subTest(bios=bios, run="switch_kept"):
                self.assertEqual(r.output, b"-")


class DeviceInformation(SubsetCase):
    def test_handles_devices_and_files(self):
        want = (b"h0 info=80D3 \r\nh1 info=0002 \r\nh2 info=80D3 \r\n"
                b"NUL open=0005 info=80C4 read=0000 bytes=\r\n"
                b"CON open=0005 info=80D3 read=0003 bytes=610D0A\r\n"   # a line of keys, Enter gives CR LF
                b"PRN open=0005 info=A0C0 read=0000 bytes=\r\n"
                b"AUX open=0005 info=80C0 read=0000 bytes=\r\n"
                b"IN.DAT open=0005 info=0042 read=0008 bytes=3132333435363738\r\n"
                b"NONE open-error=0002 \r\n"
                b"C:\\DIR\\NUL.TXT open=0005 info=80C4 read=0000 bytes=\r\n"
                b"con open=0005 info=80D3 read=0003 bytes=620D0A\r\n")
        for bios, r in self.each("devices"):
            with self.subTest(bios=bios, run="devices"):
                self.assertEqual(r.status, 0)
                self.assertEqual(r.output, want)
                self.assertEqual(r.console, b"a\r\nb\r\n")  # CON echoes what it reads

    def test_con_reads_the_keyboard_when_standard_input_is_a_file(self):
        for bios, r in self.each("devices_stdin"):
            with self.subTest(bios=bios):
                self.assertEqual(r.output, b"h0 info=0042 \r\nh1 info=0002 \r\nh2 info=80D3 \r\n"
                                           b"CON open=0005 info=80D3 read=0003 bytes=610D0A\r\n")

    def test_console_output_on_the_screen(self):
        for bios, r in self.each("devices_console"):
            with self.subTest(bios=bios, run="devices_console"):
                self.assertEqual(r.console, b"h0 info=80D3 \r\nh1 info=80D3 \r\nh2 info=80D3 \r\n")
                self.assertEqual(r.state.text_lines()[:3], ["h0 info=80D3", "h1 info=80D3", "h2 info=80D3"])


class FileServices(SubsetCase):
    WANT = (b"open-ro=0005 \r\n"
            b"read=0005 bytes=3132333435 read=0005 bytes=3637386162 read=0001 bytes=63 read=0000 \r\n"
            b"open-w=error 0005 open-rw=error 0005 \r\n"
            b"create=0005 write=0005 close=ok close-twice=error 0006 read-closed=error 0006 \r\n"
            b"reopen=0005 read=0005 bytes=68656C6C6F read=0000 \r\n"
            b"create-host=error 0005 open-missing=error 0002 \r\n")

    def test_read_only_host_file_and_a_created_one(self):
        for bios, r in self.each("files"):
            with self.subTest(bios=bios, run="files"):
                self.assertEqual(r.output, self.WANT)
                self.assertEqual(r.files["NEW.TXT"], b"hello")

    def test_a_read_made_to_fail(self):
        for bios, r in self.each("files_failing_read"):
            with self.subTest(bios=bios, run="files_failing_read"):
                lines = r.output.split(b"\r\n")
                self.assertEqual(lines[1], b"read=0005 bytes=3132333435 read=error 001E ")

    def test_created_file_is_there_for_the_next_program(self):
        for bios, r in self.each("files_then_read"):
            with self.subTest(bios=bios, run="files_then_read"):
                self.assertIn(b"NEW.TXT open=0005 info=0042 read=0005 bytes=68656C6C6F\r\n", r.output)


class CtrlC(SubsetCase):
    def test_int23_semantics(self):
        for line, (status, kind, output, calls) in CTRL_C_CASES.items():
            for bios, r in self.each("ctrl_c " + line):
                with self.subTest(bios=bios, run="ctrl_c " + line):
                    self.assertEqual((r.status, r.main_exit.type, r.output), (status, kind, output))
                    self.assertEqual(r.main_exit.int23_calls, 1 if calls or kind else 0)
                    if calls or kind:
                        self.assertEqual(r.console, b"^C\r\n")
                    else:
                        self.assertEqual(r.console, b"")

    def test_break_on_checks_every_call(self):
        for bios, r in self.each("break_on 30"):
            with self.subTest(bios=bios, run="break_on 30"):
                self.assertEqual((r.status, r.output), (7, b"call=30 al=05 calls=1 \r\n"))
        for bios, r in self.each("break_on none 30"):
            with self.subTest(bios=bios, run="break_on none 30"):
                self.assertEqual((r.status, r.main_exit.type, r.output), (0, 1, b""))
        # Typed ahead, the Ctrl-C ends the program at its first call (35h),
        # before its own handler is in place.
        for bios, r in self.each("break_on first call"):
            with self.subTest(bios=bios, run="break_on first call"):
                self.assertEqual((r.status, r.main_exit.type, r.output), (0, 1, b""))
                self.assertEqual(r.extra.dos_functions, [0x35])

    def test_ctrl_break_key_word(self):
        for bios, r in self.each("ctrl_break 0B"):
            with self.subTest(bios=bios, run="ctrl_break 0B"):
                self.assertEqual((r.status, r.output), (7, b"call=0B al=00 calls=1 \r\n"))

    def test_without_a_check_the_key_stays(self):
        for bios, r in self.each("ctrl_c iret 30"):
            with self.subTest(bios=bios, run="ctrl_c iret 30"):
                self.assertEqual(buffered_keys(r.state), [CTRL_C])

    def test_vector_at_the_end_and_put_back_by_dos(self):
        for bios, r in self.each("keep then next"):
            with self.subTest(bios=bios, run="keep then next"):
                first, second = r.exits
                self.assertEqual(first.int23_at_end >> 16, 0x6000)     # the program's own handler
                self.assertNotEqual(first.int23_at_end, first.int23_at_start)
                self.assertEqual(second.int23_at_start, first.int23_at_start)  # DOS restored it from the PSP
        for bios, r in self.each("ctrl_c iret 0B"):
            with self.subTest(bios=bios, run="ctrl_c iret 0B"):
                self.assertEqual(r.main_exit.int23_at_end, r.main_exit.int23_at_start)


class ConsoleInput(SubsetCase):
    def test_read_without_echo(self):
        for bios, r in self.each("keys_07"):
            with self.subTest(bios=bios, run="keys_07"):
                self.assertEqual(r.output, b"61 00 3B ")  # an extended key: 00h, then its scan code
                self.assertEqual(r.console, b"")

    def test_ctrl_c_through_07_and_08(self):
        for bios, r in self.each("keys_07_ctrl_c"):
            with self.subTest(bios=bios, run="keys_07_ctrl_c"):
                self.assertEqual((r.status, r.output), (0, b"03 "))
        for bios, r in self.each("keys_08_ctrl_c"):
            with self.subTest(bios=bios, run="keys_08_ctrl_c"):
                self.assertEqual((r.status, r.main_exit.type, r.output, r.console), (0, 1, b"", b"^C\r\n"))

    def test_input_status(self):
        for bios, r in self.each("keys_0b_ready"):
            with self.subTest(bios=bios, run="keys_0b_ready"):
                self.assertEqual(r.output, b"FF FF ")
                self.assertEqual(buffered_keys(r.state), [LETTER_A])
        for bios, r in self.each("keys_0b_none"):
            with self.subTest(bios=bios, run="keys_0b_none"):
                self.assertEqual(r.output, b"00 ")

    def test_keys_typed_later(self):
        for bios, r in self.each("keys_later"):
            with self.subTest(bios=bios, run="keys_later"):
                self.assertEqual(r.output, b"61 62 ")

    def test_redirected_standard_input(self):
        for bios, r in self.each("keys_stdin"):
            with self.subTest(bios=bios, run="keys_stdin"):
                self.assertEqual(r.output, b"78 79 ")
        for bios, r in self.each("keys_stdin_status"):
            with self.subTest(bios=bios, run="keys_stdin_status"):
                self.assertEqual(r.output, b"00 ")

    def test_stop_at_the_key_wait(self):
        for bios, r in self.each("keys_stop"):
            with self.subTest(bios=bios, run="keys_stop"):
                self.assertEqual(r.stop[0], END_KEY_WAIT)
                self.assertEqual(r.exits, [])
                self.assertEqual(r.output, b"61 ")
                self.assertEqual(r.extra.end_reason, END_KEY_WAIT)

    def test_watchdog_ends_a_wait_that_never_ends(self):
        for bios, r in self.each("keys_watchdog"):
            with self.subTest(bios=bios, run="keys_watchdog"):
                self.assertEqual(r.stop[0], END_WATCHDOG)
                self.assertIn("watchdog", r.stop[1])
                self.assertEqual(r.exits, [])


# The ROM files the two BIOSes boot from (SeaVGABIOS comes with qemu's
# seabios package, the LGPL VGABIOS with vgabios).
ROM_FILES = {"seabios": "/usr/share/seabios/vgabios-stdvga.bin", "lgpl": LGPL_VGABIOS}
# Bytes of the ROM's first 256 that differ in memory: SeaBIOS sets byte 6 of
# SeaVGABIOS's header when it loads it.
ROM_BYTES_SET_AT_LOAD = {"seabios": [6], "lgpl": []}


class VideoRom(SubsetCase):
    def test_the_machine_runs_the_named_video_bios(self):
        for bios, r in self.each("rom"):
            with self.subTest(bios=bios):
                with open(ROM_FILES[bios], "rb") as rom:
                    image = rom.read(256)
                self.assertEqual(r.output[:2], b"\x55\xaa")
                self.assertEqual([i for i in range(256) if r.output[i] != image[i]], ROM_BYTES_SET_AT_LOAD[bios])
                self.assertEqual(b"LGPL VGABios" in r.output, bios == "lgpl")


class OtherServices(SubsetCase):
    def test_version_vectors_and_the_old_output_functions(self):
        for bios, r in self.each("misc"):
            with self.subTest(bios=bios, run="misc"):
                self.assertEqual(r.output, b"version=05.00 oem=FF \r\nvector=6000:1234 own=6000 \r\ndollarZ\r\n")

    def test_what_is_not_served_fails_loudly(self):
        for bios, r in self.each("misc_unserved_21"):
            with self.subTest(bios=bios, run="misc_unserved_21"):
                self.assertEqual(r.failures, ["unsupported INT 21h AH=19h AL=00h"])
                self.assertTrue(r.output.endswith(b"after\r\n"))
        for bios, r in self.each("misc_unserved_2f"):
            with self.subTest(bios=bios, run="misc_unserved_2f"):
                self.assertEqual(r.failures, ["unsupported INT 2Fh AX=1600h"])

    def test_a_strict_run_raises(self):
        with self.assertRaisesRegex(QemuError, "AH=19h"):
            run_line("QMISC 19", bios="seabios")


if __name__ == "__main__":
    unittest.main()
