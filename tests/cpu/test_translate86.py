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

def code(body):
    """The 8086 instructions of a routine with `body`, without its ret."""
    text = "f:\n" + body + "\n.L1:\n\tret\n"
    lines = [line.strip() for line in translate(text).splitlines()]
    return [l for l in lines[lines.index("f:") + 1:lines.index(".L1:")]]


# Carry chains and flag-setting forms, as the 8086 must do them (the
# programs built today happen not to use all of these, so the differential
# test cannot watch them).
CARRY_CHAINS = [
    # 32-bit add and subtract: ADC after ADD, SBB after SUB, both carries as they are
    ("\tadd\tr13, r12\n\taddc\tr15, r14", ["addw %dx, %ax", "adcw %di, %cx"]),
    ("\tsub\tr13, r12\n\tsubc\tr15, r14", ["subw %dx, %ax", "sbbw %di, %cx"]),
    # rotating in the carry of a compare ("no borrow") wants the 8086's turned
    ("\tcmp\tr13, r12\n\trrc\tr14", ["cmpw %dx, %ax", "cmc", "rcr %cx"]),
    ("\tadd\tr13, r12\n\trrc\tr14", ["addw %dx, %ax", "rcr %cx"]),
    ("\tclrc\n\trlc\tr12", ["clc", "rcl %ax"]),
    # the 8086's INC leaves the carry: ADD where a carry jump reads it
    ("\tinc\tr12\n\tjhs\t.L1", ["addw $1, %ax", "jc .L1"]),
    ("\tinc\tr12\n\tjeq\t.L1", ["inc %ax", "je .L1"]),
    # the 8086's NOT sets no flags: XOR with all ones where they are read
    ("\tinv\tr12\n\tjeq\t.L1", ["xorw $-1, %ax", "je .L1"]),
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

    def test_carry_chains_and_flag_setting_forms(self):
        for body, expected in CARRY_CHAINS:
            with self.subTest(body):
                self.assertEqual(code(body), expected)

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
