"""The translator's reading of the flags, on small pieces of MSP430 assembly:
which 8086 jump each carry jump becomes after each kind of instruction, and
the pieces it must refuse rather than guess (the differential test runs
whole routines)."""

import unittest

from kromat.translate86 import TranslateError, translate


def jumps(body):
    """The 8086 conditional jumps of a routine with `body`."""
    text = "f:\n" + body + "\n.L1:\n\tret\n"
    lines = [line.split() for line in translate(text).splitlines()]
    return [l[0] for l in lines if l and l[0].startswith("j") and l[0] != "jmp"]


CARRY_JUMPS = [
    # after a compare or subtraction the MSP430's carry is "no borrow"
    ("\tcmp\tr13, r12\n\tjhs\t.L1", ["jnc"]),
    ("\tcmp\tr13, r12\n\tjlo\t.L1", ["jc"]),
    ("\tsub\t#1, r12\n\tjc\t.L1", ["jnc"]),
    ("\ttst\tr12\n\tjhs\t.L1", ["jnc"]),
    # after an addition or a shift it is the 8086's carry
    ("\tadd\tr13, r12\n\tjc\t.L1", ["jc"]),
    ("\trra\tr12\n\tjnc\t.L1", ["jnc"]),
    # after AND and BIT it is "not zero"
    ("\tbit\t#4, r12\n\tjc\t.L1", ["jnz"]),
    ("\tand\t#4, r12\n\tjnc\t.L1", ["jz"]),
    # the same sense along both ways into a label
    ("\tcmp\tr13, r12\n\tjeq\t.L2\n\tcmp\tr14, r12\n.L2:\n\tjhs\t.L1", ["je", "jnc"]),
    # the other jumps read the same flags on both machines
    ("\tcmp\tr13, r12\n\tjge\t.L1", ["jge"]),
    ("\tcmp.b\tr13, r12\n\tjn\t.L1", ["js"]),
]

REFUSED = [
    ("\tcmp\tr13, r12\n\tjeq\t.L2\n\tadd\tr14, r12\n.L2:\n\tjhs\t.L1", "mixed senses"),
    ("\tcall\t#g\n\tjhs\t.L1", "a carry from a call"),
    ("\tjhs\t.L1", "a carry from the routine's entry"),
    ("\tbit\t#1, r12\n\taddc\tr13, r14", "an AND's carry added"),
    ("\txor\tr13, r12\n\tjge\t.L1", "a signed jump after XOR (the overflow flags differ)"),
    ("\tdadd\tr13, r12", "an instruction it does not know"),
    ("\tmov\t@r3+, r12", "a register it does not map"),
]


class Translate86(unittest.TestCase):
    def test_the_carry_jumps_take_the_sense_of_what_set_the_carry(self):
        for body, expected in CARRY_JUMPS:
            with self.subTest(body):
                self.assertEqual(jumps(body), expected)

    def test_pieces_it_cannot_translate_surely_are_refused(self):
        for body, why in REFUSED:
            with self.subTest(why):
                with self.assertRaises(TranslateError):
                    jumps(body)

    def test_flags_kept_where_the_msp430_keeps_them(self):
        # BIS leaves the flags alone on the MSP430, OR does not on the 8086.
        text = "f:\n\tcmp\tr13, r12\n\tbis\t#1, r14\n\tjeq\t.L1\n.L1:\n\tret\n"
        out = [l.strip() for l in translate(text).splitlines()]
        at = out.index("orw $1, %cx")
        self.assertEqual((out[at - 1], out[at + 1]), ("pushf", "popf"))
        # and none where nothing reads them afterwards
        text = "f:\n\tcmp\tr13, r12\n\tbis\t#1, r14\n\tret\n"
        self.assertNotIn("pushf", translate(text))


if __name__ == "__main__":
    unittest.main()
