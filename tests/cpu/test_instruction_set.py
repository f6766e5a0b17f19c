"""KROMAT.COM is 8086 code: every instruction of its code, as objdump
decodes it in 8086 mode, has an opcode the 8086 has (none of the 186's
PUSH immediate, PUSHA, ENTER, shifts by an immediate count, nor the 386's
operand and address size prefixes, FS/GS, or two-byte opcodes), and every
object linked into it was assembled under `.arch i8086`, where GNU as
refuses any later instruction."""

import re
import subprocess
import unittest
from pathlib import Path

from kromat.build import build_dir

SOURCE_ROOT = Path(__file__).resolve().parents[2]
TARGET = "kromat_dos"

PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}
# The one-byte opcodes the 8086 does not have (0F: POP CS on the 8086, which
# no assembler makes; two-byte opcodes on every later processor).
NOT_8086 = {0x0F, 0xC0, 0xC1, 0xC8, 0xC9, 0xD6, 0xF1} | set(range(0x60, 0x70))


def instructions(elf):
    """(address, bytes, text) of each instruction in the code sections."""
    out = subprocess.run(["objdump", "-d", "-m", "i8086", "-w", str(elf)], capture_output=True, text=True,
                         check=True).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*\t?(.*)$", line)
        if m:
            found.append((int(m.group(1), 16), bytes.fromhex(m.group(2)), m.group(3).strip()))
    return found


def code_size(elf):
    out = subprocess.run(["objdump", "-h", "-w", str(elf)], capture_output=True, text=True, check=True).stdout
    total = 0
    for line in out.splitlines():
        parts = line.split()
        if len(parts) > 6 and parts[1].startswith(".text") and "CODE" in line:
            total += int(parts[2], 16)
    return total


def linked_sources():
    """The source of every object the linker took, from the link map."""
    map_text = (build_dir() / "i8086" / TARGET / (TARGET + ".map")).read_text()
    objects = set(re.findall(r"CMakeFiles/%s\.dir/(\S+)\.o\b" % TARGET, map_text))
    sources = []
    for relative in sorted(objects):
        for root in (SOURCE_ROOT, build_dir()):
            if (root / relative).exists():
                sources.append(root / relative)
                break
        else:
            raise AssertionError("no source found for the object %s" % relative)
    return sources


class InstructionSet(unittest.TestCase):
    def test_every_instruction_has_an_8086_opcode(self):
        elf = build_dir() / (TARGET + ".elf")
        found = instructions(elf)
        self.assertGreater(len(found), 1000)
        self.assertEqual(sum(len(b) for _, b, _ in found), code_size(elf), "code that objdump did not decode")
        wrong = []
        for address, raw, text in found:
            opcode = next((b for b in raw if b not in PREFIXES), None)
            if opcode is None or opcode in NOT_8086 or "(bad)" in text or re.search(r"%e[a-z]{2}\b|%[fg]s", text):
                wrong.append("%04X %s %s" % (address, raw.hex(), text))
        self.assertEqual(wrong, [], "instructions later than the 8086")

    def test_every_object_is_assembled_for_the_8086(self):
        sources = linked_sources()
        self.assertTrue(any(s.suffix == ".s" for s in sources), "the translated code is not among the objects")
        for source in sources:
            with self.subTest(source.name):
                lines = [l.split("#")[0].strip() for l in source.read_text().splitlines()]
                lines = [l for l in lines if l and not l.startswith(("//", "/*", "*"))]
                arch = next((i for i, l in enumerate(lines) if l == ".arch i8086"), None)
                self.assertIsNotNone(arch, "no .arch i8086")
                before = [l for l in lines[:arch] if not l.startswith(".") and not l.endswith(":")]
                self.assertEqual(before, [], "instructions before .arch i8086")
                self.assertFalse(any(l.startswith(".arch") and l != ".arch i8086" for l in lines[arch + 1:]),
                                 "another .arch later on")


if __name__ == "__main__":
    unittest.main()
