"""MSP430 assembly (clang --target=msp430 -S) to 8086 assembly for GNU as
(.code16, .arch i8086), so that the command code compiled by a real
optimising compiler runs on every PC from the 8088 on.

The MSP430 is a 16-bit machine with two-operand instructions close to the
8086's, but with 12 general registers against the 8086's 7. The hottest
ones live in 8086 registers, the rest in memory words (msp_r4 and so on,
in the runtime, platform/dos/i8086/runtime.S):

    r12 AX   r13 DX   r14 CX   r15 DI   r10 SI   r1 SP
    r4..r9, r11: memory words

BX is the translator's scratch register (a base register with byte
halves); BP is a copy of SP for the stack-relative operands, reloaded when
SP has moved, and a second base register when one is needed.

Flags. After a subtraction the MSP430's carry is the 8086's carry
inverted (no borrow against borrow); after AND, BIT, XOR and SXT it is
"not zero", where the 8086 clears it. So each reader of the carry (ADDC,
SUBC, RRC, RLC, JC/JNC, a read of the status register R2) looks back along
every path to the instructions that set it, and takes their sense:
direct, inverted or not-zero. Instructions whose 8086 form sets flags the
MSP430 form leaves alone (BIC, BIS, a cleared register) keep them with
PUSHF/POPF when a later instruction reads them; INC and DEC, which keep
the 8086 carry, become ADD and SUB where the carry they set is read.

The status register read as data (clang's setcc: bit 0 the carry, bit 1
zero) is built by a runtime routine from the flags. Anything else the
translator does not know stops it with an error naming the line.

Usage: python3 -m kromat.translate86 input.s output.s
"""

import re
import sys

REGISTERS = {12: "ax", 13: "dx", 14: "cx", 15: "di", 10: "si", 1: "sp"}
BYTE_REGISTERS = {"ax": "al", "bx": "bl", "cx": "cl", "dx": "dl"}
HIGH_BYTES = {"ax": "ah", "bx": "bh", "cx": "ch", "dx": "dh"}
BASE_REGISTERS = {"bx", "si", "di", "bp"}
SLOT_REGISTERS = (4, 5, 6, 7, 8, 9, 11)


def slot(n):
    return "msp_r%d" % n


class TranslateError(Exception):
    pass


# Flag behaviour of each MSP430 mnemonic (without .w/.b).
# Setters: sense of the carry they leave as the 8086 flags will hold it.
DIRECT, INVERTED, NOT_ZERO = "direct", "inverted", "notzero"
SETTERS = {
    "add": DIRECT, "addc": DIRECT, "adc": DIRECT, "rla": DIRECT, "rlc": DIRECT, "rra": DIRECT, "rrc": DIRECT,
    "inc": DIRECT, "incd": DIRECT,
    "sub": INVERTED, "subc": INVERTED, "sbc": INVERTED, "cmp": INVERTED, "tst": INVERTED, "dec": INVERTED,
    "decd": INVERTED,
    "and": NOT_ZERO, "bit": NOT_ZERO, "xor": NOT_ZERO, "inv": NOT_ZERO, "sxt": NOT_ZERO,
}
CARRY_ONLY_SETTERS = {"clrc": DIRECT, "setc": DIRECT}
CARRY_READERS = {"addc", "subc", "adc", "sbc", "rrc", "rlc", "jhs", "jc", "jlo", "jnc"}
FLAG_JUMPS = {"jeq", "jz", "jne", "jnz", "jn", "jge", "jl", "jhs", "jc", "jlo", "jnc"}
# Setters whose overflow flag differs between the two machines.
OVERFLOW_DIFFERS = {"xor", "rrc", "inv"}


class Insn:
    def __init__(self, mnemonic, width, operands, line):
        self.mnemonic = mnemonic
        self.width = width  # 16 or 8
        self.operands = operands
        self.line = line

    def reads_r2(self):
        return any(op == ("reg", 2) for op in self.operands[:1]) or (
            self.mnemonic not in ("mov", "clr") and any(op == ("reg", 2) for op in self.operands[1:]))

    def __repr__(self):
        return "%s.%d %r" % (self.mnemonic, self.width, self.operands)


def strip_comment(line):
    out = []
    quoted = False
    escaped = False
    for ch in line:
        if quoted:
            out.append(ch)
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                quoted = False
            continue
        if ch == ";":
            break
        if ch == '"':
            quoted = True
        out.append(ch)
    return "".join(out).rstrip()


def split_operands(text):
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current.strip())
    return parts


def parse_operand(text, line):
    m = re.fullmatch(r"r(\d+)", text)
    if m:
        return ("reg", int(m.group(1)))
    if text in ("sp", "pc", "sr"):
        return ("reg", {"sp": 1, "pc": 0, "sr": 2}[text])
    if text.startswith("#"):
        return ("imm", text[1:])
    if text.startswith("&"):
        return ("abs", text[1:])
    m = re.fullmatch(r"@r(\d+)(\+?)", text)
    if m:
        return ("inc" if m.group(2) else "ind", int(m.group(1)))
    m = re.fullmatch(r"(.*)\(r(\d+)\)", text)
    if m:
        return ("idx", m.group(1) or "0", int(m.group(2)))
    if re.fullmatch(r"[A-Za-z_.$][\w.$+\-]*", text):
        return ("abs", text)  # symbolic mode: the word at that address
    raise TranslateError("operand %r: %s" % (text, line))


def parse(lines):
    """Items: ("label", name), ("directive", text), ("insn", Insn)."""
    items = []
    for raw in lines:
        line = strip_comment(raw)
        if not line.strip():
            continue
        m = re.match(r"^([\w.$]+):(.*)$", line.strip())
        if m and not line.strip().startswith("."):
            items.append(("label", m.group(1)))
            line = m.group(2)
            if not line.strip():
                continue
        elif m and re.match(r"^\.[\w.$]+:", line.strip()):
            items.append(("label", m.group(1)))
            line = m.group(2)
            if not line.strip():
                continue
        text = line.strip()
        if text.startswith("."):
            items.append(("directive", text))
            continue
        parts = text.split(None, 1)
        mnemonic = parts[0].lower()
        width = 16
        if mnemonic.endswith(".b"):
            width, mnemonic = 8, mnemonic[:-2]
        elif mnemonic.endswith(".w"):
            mnemonic = mnemonic[:-2]
        operands = [parse_operand(o, raw) for o in split_operands(parts[1])] if len(parts) > 1 else []
        items.append(("insn", Insn(mnemonic, width, operands, raw.strip())))
    return items


class Program:
    """The instructions in order, with labels as positions, for the flow
    analyses."""

    def __init__(self, items):
        self.items = items
        self.insns = []
        self.label_at = {}
        self.labels_before = {}
        pending = []
        for kind, value in items:
            if kind == "label":
                pending.append(value)
            elif kind == "insn":
                for name in pending:
                    self.label_at[name] = len(self.insns)
                self.labels_before[len(self.insns)] = pending
                pending = []
                self.insns.append(value)
            elif kind == "directive" and not value.startswith((".p2align", ".type", ".size", ".globl", ".local")):
                # Data or a section change between instructions: no flow
                # falls through it.
                if pending:
                    for name in pending:
                        self.label_at.setdefault(name, None)
                pending = []
        self.predecessors = [[] for _ in self.insns]
        for i in range(len(self.insns)):
            for s in self.successors(i):
                self.predecessors[s].append(i)

    def target(self, insn):
        op = insn.operands[0] if insn.operands else None
        if op is None:
            return None
        name = op[1] if op[0] in ("abs", "imm") else None
        if name is not None and name in self.label_at and self.label_at[name] is not None:
            return self.label_at[name]
        return None

    def successors(self, i):
        insn = self.insns[i]
        m = insn.mnemonic
        if m in ("ret", "reti"):
            return []
        if m in ("jmp", "br"):
            t = self.target(insn)
            return [t] if t is not None else []
        out = []
        if i + 1 < len(self.insns) and self.falls_through(i):
            out.append(i + 1)
        if m in FLAG_JUMPS:
            t = self.target(insn)
            if t is None:
                raise TranslateError("jump to an unknown label: %s" % insn.line)
            out.append(t)
        return out

    def falls_through(self, i):
        # A section or data directive between two instructions ends the
        # flow, and so does the entry of another routine.
        if any(not name.startswith(".L") for name in self.labels_before.get(i + 1, [])):
            return False
        return self.boundary_after(i) is False

    def boundary_after(self, i):
        if not hasattr(self, "_boundaries"):
            self._boundaries = set()
            index = 0
            seen_insn = False
            for kind, value in self.items:
                if kind == "insn":
                    index += 1
                    seen_insn = True
                elif kind == "directive" and seen_insn and not value.startswith(
                        (".p2align", ".type", ".size", ".globl", ".local")):
                    self._boundaries.add(index - 1)
        return i in self._boundaries

    # Forward: is some flag (or the carry) read before it is set again?
    def flags_live_after(self, i, carry_only=False):
        """Whether an instruction after i reads a flag that i leaves (only
        the carry, with carry_only) before something sets it again. Along
        a path past CLRC or SETC, the carry is a new one: reading it reads
        nothing of i's."""
        stack = [(j, False) for j in self.successors(i)]
        seen = set()
        while stack:
            j, carry_new = stack.pop()
            if (j, carry_new) in seen:
                continue
            seen.add((j, carry_new))
            insn = self.insns[j]
            m = insn.mnemonic
            if insn.reads_r2():
                return True
            if m in CARRY_READERS and not carry_new:
                return True
            if not carry_only and m in FLAG_JUMPS and m not in CARRY_READERS:
                return True
            if m in SETTERS or m == "call":
                continue
            if m in CARRY_ONLY_SETTERS:
                if carry_only:
                    continue
                carry_new = True
            stack.extend((k, carry_new) for k in self.successors(j))
        return False

    # Backward: the senses of the carry that reach instruction i.
    def carry_senses(self, i):
        senses = set()
        stack = list(self.predecessors[i])
        if not stack:
            raise TranslateError("carry read with nothing before it: %s" % self.insns[i].line)
        seen = set()
        while stack:
            j = stack.pop()
            if j in seen:
                continue
            seen.add(j)
            insn = self.insns[j]
            m = insn.mnemonic
            if m in SETTERS:
                senses.add(SETTERS[m])
                continue
            if m in CARRY_ONLY_SETTERS:
                senses.add(CARRY_ONLY_SETTERS[m])
                continue
            if m == "call":
                raise TranslateError("carry read after a call: %s" % self.insns[i].line)
            if not self.predecessors[j]:
                raise TranslateError("carry read from the routine's entry: %s" % self.insns[i].line)
            stack.extend(self.predecessors[j])
        if len(senses) != 1:
            raise TranslateError("carry of mixed senses %s: %s" % (senses, self.insns[i].line))
        return senses.pop()

    def overflow_setters(self, i):
        found = set()
        stack = list(self.predecessors[i])
        seen = set()
        while stack:
            j = stack.pop()
            if j in seen:
                continue
            seen.add(j)
            m = self.insns[j].mnemonic
            if m in SETTERS:
                found.add(m)
                continue
            stack.extend(self.predecessors[j])
        return found


class Emitter:
    def __init__(self, program):
        self.p = program
        self.out = []
        self.bp_is_sp = False

    def emit(self, text):
        self.out.append("\t" + text)

    # ---- operands
    def reg16(self, n, insn):
        if n in REGISTERS:
            return "%" + REGISTERS[n]
        if n in SLOT_REGISTERS:
            return slot(n)
        raise TranslateError("register r%d: %s" % (n, insn.line))

    def is_memory_register(self, n):
        return n in SLOT_REGISTERS

    def base_of(self, n, temp, insn):
        """An 8086 base register holding rN, loading it into `temp` if needed."""
        if n == 1:
            if not self.bp_is_sp:
                self.emit("mov %sp, %bp")
                self.bp_is_sp = True
            return "%bp"
        if n in REGISTERS and REGISTERS[n] in BASE_REGISTERS:
            return "%" + REGISTERS[n]
        self.emit("mov %s, %%%s" % (self.reg16(n, insn), temp))
        if temp == "bp":
            self.bp_is_sp = False
        return "%" + temp

    def transfer(self, op, target, insn, direct):
        """A call or jump: straight to a label for the operand kinds in
        `direct`, else through a register or a word in memory."""
        if target[0] in direct:
            self.emit("%s %s" % (op, target[1]))
        elif target[0] == "reg":
            self.emit("%s *%s" % (op, self.reg16(target[1], insn)))
        else:
            self.emit("%s *%s" % (op, self.memory(target, "bx", insn)))

    def memory(self, op, temp, insn):
        """The 8086 form of a memory operand (indexed, indirect, absolute)."""
        kind = op[0]
        if kind == "abs":
            return op[1]
        if kind == "idx":
            base = self.base_of(op[2], temp, insn)
            return "%s(%s)" % (op[1], base)
        if kind in ("ind", "inc"):
            base = self.base_of(op[1], temp, insn)
            return "(%s)" % base
        raise TranslateError("not a memory operand: %s" % insn.line)

    def is_memory(self, op):
        return op[0] in ("abs", "idx", "ind", "inc") or (op[0] == "reg" and self.is_memory_register(op[1]))

    def register_form(self, n, width, insn):
        """rN as a register or memory operand of the given width, or None
        when it has no byte form (SI, DI)."""
        r = self.reg16(n, insn)
        if width == 16:
            return r
        if r.startswith("%"):
            name = r[1:]
            return "%" + BYTE_REGISTERS[name] if name in BYTE_REGISTERS else None
        return r  # a memory word's low byte

    def after_autoincrement(self, op, width, insn, flags_live):
        if op[0] != "inc":
            return
        n = op[1]
        step = 1 if width == 8 else 2
        r = self.reg16(n, insn)
        if r in ("%si", "%di"):
            self.emit("lea %d(%s), %s" % (step, r, r))
        elif flags_live:
            self.emit("pushf")
            self.emit("add%s $%d, %s" % ("w", step, r))
            self.emit("popf")
        else:
            self.emit("addw $%d, %s" % (step, r))

    # ---- the status register as data
    def status_into(self, i, insn, target):
        """The status word (bit 0 the carry, bit 1 zero) into `target`, flags
        kept. After a subtraction zero means no borrow, so the four cases
        are three; after AND and the like the carry is "not zero"."""
        sense = self.p.carry_senses(i)
        if sense == INVERTED:
            self.emit("movw $3, %s" % target)
            self.emit("jz 1f")
            self.emit("movw $1, %s" % target)
            self.emit("jnc 1f")
            self.emit("movw $0, %s" % target)
            self.out.append("1:")
        elif sense == NOT_ZERO:
            self.emit("movw $2, %s" % target)
            self.emit("jz 1f")
            self.emit("movw $1, %s" % target)
            self.out.append("1:")
        else:
            self.emit("pushf")
            self.emit("call msp_status_%s" % sense)
            self.emit("pop %s" % target)
            self.bp_is_sp = False

    def status_into_bx(self, i, insn):
        self.status_into(i, insn, "%bx")

    def status_bit_wanted(self, i, register):
        """Which bit of a status copy in `register` (made at instruction i)
        the code goes on to use, following every path to the copy's first
        use, when clang's patterns say so: "C" when it masks bit 0 (AND #1,
        or BIC/AND from a register just set to 1), "Z" when it first shifts
        it right; None when the uses differ or the translator cannot tell."""
        found = set()
        seen = set()
        stack = [(s, frozenset(self.registers_holding_one(i))) for s in self.p.successors(i)]
        while stack:
            j, carried = stack.pop()
            if (j, carried) in seen:
                continue
            seen.add((j, carried))
            ones = set(carried)
            while True:
                insn = self.p.insns[j]
                m, ops = insn.mnemonic, insn.operands
                uses = [op for op in ops if op == ("reg", register) or
                        (op[0] in ("idx", "ind", "inc") and op[-1] == register)]
                if uses:
                    if m in ("rra", "rrc") and ops[0] == ("reg", register) and insn.width == 16 and \
                            not self.p.flags_live_after(j, carry_only=True):
                        found.add("Z")  # bit 1 shifted down; the carry (bit 0) goes unread
                    elif m == "and" and ops == [("imm", "1"), ("reg", register)]:
                        found.add("C")
                    elif m in ("bic", "and") and len(ops) == 2 and ops[0] == ("reg", register) and \
                            ops[1][0] == "reg" and ops[1][1] in ones:
                        found.add("C")
                    elif (m in ("mov", "clr") and ops[-1] == ("reg", register) and ops[0] != ("reg", register) and
                          not any(op[0] in ("idx", "ind", "inc") and op[-1] == register for op in ops)) or \
                            (m == "pop" and ops == [("reg", register)]):
                        pass  # overwritten unread
                    else:
                        return None
                    break
                if m == "ret" or (m == "call" and register not in range(4, 11)):
                    break
                if m == "mov" and len(ops) == 2 and ops[1][0] == "reg":
                    if ops[0] == ("imm", "1") and insn.width == 16:
                        ones.add(ops[1][1])
                    else:
                        ones.discard(ops[1][1])
                elif ops and ops[-1][0] == "reg":
                    ones.discard(ops[-1][1])
                following = self.p.successors(j)
                if len(following) == 1 and following[0] == j + 1 and not self.p.labels_before.get(j + 1):
                    j += 1
                    continue
                stack.extend((k, frozenset(ones)) for k in following)
                break
        return found.pop() if len(found) == 1 else None

    def registers_holding_one(self, i):
        """Registers that straight-line code before instruction i (in its
        block) has just set to 1 with MOV #1."""
        ones = set()
        j = i
        history = []
        while j > 0 and not self.p.labels_before.get(j) and self.p.falls_through(j - 1) and \
                self.p.insns[j - 1].mnemonic not in FLAG_JUMPS | {"jmp", "br", "ret", "call"}:
            j -= 1
            history.append(self.p.insns[j])
        written = set()
        for insn in history:  # nearest first
            ops = insn.operands
            if len(ops) == 2 and ops[1][0] == "reg" and ops[1][1] not in written:
                if insn.mnemonic == "mov" and ops[0] == ("imm", "1") and insn.width == 16:
                    ones.add(ops[1][1])
                if insn.mnemonic not in ("cmp", "bit"):
                    written.add(ops[1][1])
            elif len(ops) == 1 and ops[0][0] == "reg" and insn.mnemonic not in ("push", "call", "tst"):
                written.add(ops[0][1])
        return ones

    def status_clear_from_one(self, i, insn):
        """bic r2, rN with rN just set to 1: rN = not carry, flags kept.
        Returns False when rN is not known to hold 1."""
        register = insn.operands[1]
        if insn.width != 16 or register[0] != "reg" or register[1] not in self.registers_holding_one(i):
            return False
        sense = self.p.carry_senses(i)
        keep = {DIRECT: "jnc", INVERTED: "jc", NOT_ZERO: "jz"}[sense]
        self.emit("%s 1f" % keep)
        self.emit("movw $0, %s" % self.reg16(register[1], insn))
        self.out.append("1:")
        return True

    def status_copy(self, i, insn, register):
        """mov r2, rN: the bit the code uses set in rN directly (flags kept);
        else the whole status word through the runtime."""
        wanted = self.status_bit_wanted(i, register)
        target = self.reg16(register, insn)
        if wanted is None:
            self.status_into(i, insn, target)
            return
        if wanted == "Z":
            skip, value = "jnz", 2
        else:
            sense = self.p.carry_senses(i)
            skip = {DIRECT: "jnc", INVERTED: "jc", NOT_ZERO: "jz"}[sense]
            value = 1
        self.emit("movw $0, %s" % target)
        self.emit("%s 1f" % skip)
        self.emit("movw $%d, %s" % (value, target))
        self.out.append("1:")

    # ---- the source operand: an immediate, a register or memory
    def source(self, i, insn, op, width, dest_is_memory, base_temp="bx"):
        """Returns the 8086 form of the source; loads it into BX first where
        the 8086 needs that (memory to memory, no byte register)."""
        suffix = "b" if width == 8 else "w"
        kind = op[0]
        if kind == "bxreg":  # BX (BL) itself, loaded by the caller
            return "%bl" if width == 8 else "%bx"
        if kind == "imm":
            return "$" + op[1]
        if kind == "reg":
            if op[1] == 2:
                self.status_into_bx(i, insn)
                return "%bl" if width == 8 else "%bx"
            if op[1] == 0:
                raise TranslateError("PC as an operand: %s" % insn.line)
            form = self.register_form(op[1], width, insn)
            if form is None or (dest_is_memory and not form.startswith("%")):
                self.emit("mov %s, %%bx" % self.reg16(op[1], insn))
                return "%bl" if width == 8 else "%bx"
            return form
        mem = self.memory(op, base_temp, insn)
        if dest_is_memory:
            self.emit("mov%s %s, %%%s" % (suffix, mem, "bl" if width == 8 else "bx"))
            self.after_autoincrement(op, width, insn, True)
            return "%bl" if width == 8 else "%bx"
        return mem

    def dest(self, insn, op, width):
        """(8086 form, register name or None, writes back from BX)."""
        kind = op[0]
        if kind == "reg":
            if op[1] in (0, 2, 3):
                raise TranslateError("destination r%d: %s" % (op[1], insn.line))
            form = self.register_form(op[1], width, insn)
            return form
        return self.memory(op, "bp", insn)

    # ---- instructions
    def translate(self):
        """The whole file. Whether BP still holds SP where a label starts
        is found by iterating: first assumed nowhere, then wherever every
        instruction that leads there left it so, until nothing changes;
        each round can only add places, and the last one is consistent."""
        entry = {}
        labelled = [j for j, names in self.p.labels_before.items() if names]
        for _ in range(50):
            out, exits = self.translate_once(entry)
            found = {j: bool(self.p.predecessors[j]) and all(exits.get(k, False) for k in self.p.predecessors[j])
                     for j in labelled}
            if found == entry:
                return out
            entry = found
        raise TranslateError("the BP analysis does not settle")

    def translate_once(self, entry):
        self.out = []
        self.skip_to = 0
        self.bp_is_sp = False
        exits = {}
        index = 0
        for kind, value in self.p.items:
            if kind == "label":
                self.out.append("%s:" % value)
                self.bp_is_sp = value in self.p.labels_before.get(index, ()) and entry.get(index, False)
            elif kind == "directive":
                self.directive(value)
            else:
                try:
                    if index < self.skip_to:
                        pass  # taken into a shift of several bits
                    elif not self.shift_run(index) and not self.saves(index):
                        self.instruction(index, value)
                except TranslateError:
                    raise
                except Exception as error:  # a bug here names the line
                    raise TranslateError("%s: %s" % (error, value.line)) from error
                exits[index] = self.bp_is_sp
                index += 1
        return self.out, exits

    skip_to = 0

    def run_of(self, i, mnemonic, register):
        """How many instructions from i are `mnemonic rN` (word), with no
        label between them."""
        n = 0
        while i + n < len(self.p.insns) and (n == 0 or not self.p.labels_before.get(i + n)):
            insn = self.p.insns[i + n]
            if insn.mnemonic != mnemonic or insn.width != 16 or insn.operands != [("reg", register)]:
                break
            n += 1
        return n

    def saves(self, i):
        """A routine's saving of r10, r9 .. rK on entry (PUSH r10 to PUSH rK)
        and their restoring at a return (POP rK to POP r10, RET): the
        memory words through the runtime's msp_save_rK and msp_restore_rK,
        3 bytes instead of 4 a word each time."""
        insns = self.p.insns

        def plain(j, mnemonic, register):
            return (j < len(insns) and insns[j].mnemonic == mnemonic and insns[j].width == 16 and
                    insns[j].operands == [("reg", register)] and not self.p.labels_before.get(j))

        insn = insns[i]
        if insn.mnemonic == "push" and insn.operands == [("reg", 10)]:
            k = 9
            while k >= 4 and plain(i + 10 - k, "push", k):
                k -= 1
            if k == 9:
                return False
            self.emit("push %si")
            self.emit("call msp_save_r%d" % (k + 1))
            self.bp_is_sp = False
            self.skip_to = i + 10 - k
            return True
        if insn.mnemonic == "pop" and insn.operands and insn.operands[0][0] == "reg" and \
                insn.operands[0][1] in range(4, 10) and insn.width == 16:
            low = insn.operands[0][1]
            j = i
            for register in range(low, 10):
                if not (plain(j, "pop", register) or (j == i and insns[j].operands == [("reg", register)])):
                    return False
                j += 1
            if not plain(j, "pop", 10) or j + 1 >= len(insns) or insns[j + 1].mnemonic != "ret" or \
                    self.p.labels_before.get(j + 1):
                return False
            self.emit("jmp msp_restore_r%d" % low)
            self.skip_to = j + 2
            return True
        return False

    def shift_run(self, i):
        """Shifts by several bits, which the MSP430 makes one bit at a time:
        SWPB, SXT and seven RRA of rN (the sign of rN in every bit) as SHL
        and SBB; a run of RRA or RLA as one shift by CL, where no flag of
        it is read. Returns False where nothing applies."""
        insn = self.p.insns[i]
        if insn.mnemonic not in ("swpb", "rra", "rla") or insn.width != 16 or insn.operands[0][0] != "reg":
            return False
        register = insn.operands[0][1]
        if register not in REGISTERS and register not in SLOT_REGISTERS or register == 1:
            return False
        r = self.reg16(register, insn)
        if insn.mnemonic == "swpb":
            if self.run_of(i + 1, "sxt", register) != 1 or self.p.labels_before.get(i + 1) or \
                    self.run_of(i + 2, "rra", register) != 7 or self.p.labels_before.get(i + 2):
                return False
            work = r if r.startswith("%") else "%bx"
            if work == "%bx":
                self.emit("mov %s, %%bx" % r)
            self.emit("shl %s" % work)
            self.emit("sbb %s, %s" % (work, work))
            if work == "%bx":
                self.emit("mov %%bx, %s" % r)
            self.skip_to = i + 9
            return True
        n = self.run_of(i, insn.mnemonic, register)
        if n < 4 or r == "%cx" or self.p.flags_live_after(i + n - 1):
            return False
        self.emit("push %cx")
        self.emit("mov $%d, %%cl" % n)
        self.emit("%s%s %%cl, %s" % ("sar" if insn.mnemonic == "rra" else "shl", "" if r.startswith("%") else "w", r))
        self.emit("pop %cx")
        self.skip_to = i + n
        return True

    def directive(self, text):
        name = text.split()[0]
        if name in (".p2align", ".file", ".ident", ".addrsig", ".addrsig_sym"):
            if name == ".p2align" and self.in_data:
                self.out.append("\t" + text)
            return
        if name == ".section":
            if "linker-options" in text:
                self.skip_section = True
                return
            self.skip_section = False
            self.in_data = not (text.split()[1].startswith(".text"))
        elif name in (".text",):
            self.in_data = False
        elif name in (".data", ".bss"):
            self.in_data = True
        if getattr(self, "skip_section", False):
            return
        self.out.append("\t" + text)

    in_data = False

    def flags_live(self, i):
        return self.p.flags_live_after(i)

    def keep_flags(self, i, lines_fn):
        live = self.flags_live(i)
        if live:
            # BP is set before the push, so that stack operands keep their offsets.
            if not self.bp_is_sp:
                self.emit("mov %sp, %bp")
                self.bp_is_sp = True
            self.emit("pushf")
        lines_fn()
        if live:
            self.emit("popf")

    def clear_high(self, i, insn, op):
        """A byte operation to a register clears its high byte."""
        if op[0] != "reg":
            return
        r = self.reg16(op[1], insn)
        if r in ("%si", "%di"):
            self.keep_flags(i, lambda: self.emit("and $0xff, %s" % r))
        elif r.startswith("%"):
            self.emit("movb $0, %%%s" % HIGH_BYTES[r[1:]])
        else:
            self.emit("movb $0, %s+1" % r)

    def alu(self, i, insn, x86, src, dst, writes=True):
        width = insn.width
        suffix = "b" if width == 8 else "w"
        dest_is_memory = self.is_memory(dst)
        # A byte operation on SI or DI goes through BX.
        if width == 8 and dst[0] == "reg" and self.register_form(dst[1], 8, insn) is None:
            r = self.reg16(dst[1], insn)
            if x86 == "mov":
                s = self.source(i, insn, src, 8, True)
                if s != "%bl":
                    self.emit("movb %s, %%bl" % s)
            else:
                if src[0] == "reg" and self.register_form(src[1], 8, insn) is None:
                    raise TranslateError("byte operation between SI/DI registers: %s" % insn.line)
                s = self.source(i, insn, src, 8, False, base_temp="bp")
                self.emit("mov %s, %%bx" % r)
                self.emit("%sb %s, %%bl" % (x86, s))
            if writes:
                self.emit("movb $0, %bh")
                self.emit("mov %%bx, %s" % r)
            self.after_autoincrement(src, width, insn, True)
            return
        s = self.source(i, insn, src, width, dest_is_memory)
        d = self.dest(insn, dst, width)
        self.emit("%s%s %s, %s" % (x86, suffix, s, d))
        if width == 8 and writes:
            self.clear_high(i, insn, dst)
        if src[0] == "inc" and not dest_is_memory:
            self.after_autoincrement(src, width, insn, True)
        if dst[0] == "reg" and dst[1] == 1:
            self.bp_is_sp = False

    def instruction(self, i, insn):
        m, ops, width = insn.mnemonic, insn.operands, insn.width
        suffix = "b" if width == 8 else "w"
        if m == "mov" and ops[1] == ("reg", 0) and ops[0] == ("inc", 1):
            m, ops = "ret", []
        if m == "mov" and ops[1] == ("reg", 0):
            m, ops = "br", ops[:1]
        if m in ("mov", "add", "addc", "sub", "subc", "cmp", "and", "xor", "bis", "bit", "bic"):
            src, dst = ops
            if m == "mov":
                if src == ("reg", 2) and dst[0] == "reg" and width == 16:
                    self.status_copy(i, insn, dst[1])
                    return
                if width == 8 and src[0] == "reg" and dst[0] == "reg" and src[1] == dst[1]:
                    self.clear_high(i, insn, dst)  # zero extension in place
                    return
                if src[0] == "imm" and dst[0] == "reg" and dst[1] != 1 and src[1] == "0" and not self.flags_live(i):
                    r = self.register_form(dst[1], width, insn)
                    if r and r.startswith("%"):
                        self.emit("xor %s, %s" % (self.reg16(dst[1], insn), self.reg16(dst[1], insn)))
                        return
                self.alu(i, insn, "mov", src, dst)
                if dst[0] == "reg" and dst[1] == 1:
                    self.bp_is_sp = False
                return
            if m == "add":
                self.alu(i, insn, "add", src, dst)
            elif m == "sub":
                self.alu(i, insn, "sub", src, dst)
            elif m == "cmp":
                self.alu(i, insn, "cmp", src, dst, writes=False)
            elif m == "and":
                self.alu(i, insn, "and", src, dst)
            elif m == "xor":
                self.alu(i, insn, "xor", src, dst)
            elif m == "bit":
                self.alu(i, insn, "test", src, dst, writes=False)
            elif m in ("addc", "subc"):
                sense = self.p.carry_senses(i)
                if sense == NOT_ZERO:
                    raise TranslateError("carry of an AND into %s: %s" % (m, insn.line))
                if (m == "addc") == (sense == INVERTED):
                    self.emit("cmc")
                self.alu(i, insn, "adc" if m == "addc" else "sbb", src, dst)
            elif m == "bis":
                self.keep_flags(i, lambda: self.alu(i, insn, "or", src, dst))
            elif m == "bic" and src == ("reg", 2) and self.status_clear_from_one(i, insn):
                pass
            elif m == "bic":
                def clear():
                    if src[0] == "imm":
                        mask = "0xff" if width == 8 else "0xffff"
                        self.alu(i, insn, "and", ("imm", "(%s)^(%s)" % (mask, src[1])), dst)
                    else:
                        if src[0] == "reg" and src[1] != 2:
                            self.emit("mov %s, %%bx" % self.reg16(src[1], insn))
                        else:
                            self.source(i, insn, src, width, True)  # into BX
                        self.emit("not %bx")
                        self.alu(i, insn, "and", ("bxreg",), dst)
                self.keep_flags(i, clear)
            if m in ("add", "sub") and dst == ("reg", 1):
                self.bp_is_sp = False
            return
        if m == "clr":
            self.instruction(i, Insn("mov", width, [("imm", "0"), ops[0]], insn.line))
            return
        if m == "tst":
            dst = ops[0]
            if dst[0] == "reg" and not self.is_memory_register(dst[1]):
                r = self.register_form(dst[1], width, insn)
                if r is None:
                    r = self.reg16(dst[1], insn)
                    self.emit("mov %s, %%bx" % r)
                    r = "%bl"
                self.emit("test %s, %s" % (r, r))
            else:
                self.alu(i, insn, "cmp", ("imm", "0"), dst, writes=False)
            return
        if m in ("inc", "dec", "incd", "decd"):
            step = 2 if m.endswith("d") else 1
            carry = self.p.flags_live_after(i, carry_only=True)
            dst = ops[0]
            if step == 1 and not carry:
                self.unary(i, insn, "inc" if m == "inc" else "dec", dst)
            else:
                self.alu(i, insn, "add" if m.startswith("inc") else "sub", ("imm", str(step)), dst)
            return
        if m == "inv":
            if self.flags_live(i):
                self.alu(i, insn, "xor", ("imm", "-1"), ops[0])
            else:
                self.unary(i, insn, "not", ops[0])
            return
        if m in ("adc", "sbc"):
            self.instruction(i, Insn("addc" if m == "adc" else "subc", width, [("imm", "0"), ops[0]], insn.line))
            return
        if m in ("rla", "rlc", "rra", "rrc"):
            x86 = {"rla": "shl", "rlc": "rcl", "rra": "sar", "rrc": "rcr"}[m]
            if m in ("rlc", "rrc"):
                sense = self.p.carry_senses(i)
                if sense == NOT_ZERO:
                    raise TranslateError("carry of an AND into %s: %s" % (m, insn.line))
                if sense == INVERTED:
                    self.emit("cmc")
            self.unary(i, insn, x86, ops[0])
            return
        if m == "clrc":
            self.emit("clc")
            return
        if m == "setc":
            self.emit("stc")
            return
        if m == "swpb":
            dst = ops[0]
            if dst[0] == "reg" and self.reg16(dst[1], insn) in ("%ax", "%cx", "%dx"):
                r = self.reg16(dst[1], insn)[1:]
                self.emit("xchg %%%s, %%%s" % (HIGH_BYTES[r], BYTE_REGISTERS[r]))
            else:
                d = self.dest(insn, dst, 16) if dst[0] != "reg" else self.reg16(dst[1], insn)
                self.emit("mov %s, %%bx" % d)
                self.emit("xchg %bh, %bl")
                if dst[0] != "reg":
                    d = self.dest(insn, dst, 16)
                self.emit("mov %%bx, %s" % d)
            return
        if m == "sxt":
            dst = ops[0]
            if dst[0] != "reg":
                raise TranslateError("sxt of memory: %s" % insn.line)
            r = self.reg16(dst[1], insn)
            if r == "%ax":
                self.emit("cbw")
            else:
                self.emit("xchg %s, %%ax" % r)
                self.emit("cbw")
                self.emit("xchg %s, %%ax" % r)
            if self.flags_live(i):
                self.emit("test %s, %s" % (r, r) if r.startswith("%") else "cmpw $0, %s" % r)
            return
        if m == "push":
            src = ops[0]
            if src[0] == "imm" or (src[0] == "reg" and src[1] == 2):
                s = self.source(i, insn, src, 16, False)
                if s.startswith("$"):
                    self.emit("mov %s, %%bx" % s)
                self.emit("push %bx")
            elif src[0] == "reg":
                self.emit("push %s" % self.reg16(src[1], insn))
            else:
                self.emit("pushw %s" % self.memory(src, "bx", insn))
                self.after_autoincrement(src, 16, insn, True)
            self.bp_is_sp = False
            return
        if m == "pop":
            dst = ops[0]
            if dst[0] == "reg":
                self.emit("pop %s" % self.reg16(dst[1], insn))
            else:
                self.emit("popw %s" % self.memory(dst, "bp", insn))
            self.bp_is_sp = False
            return
        if m == "call":
            self.transfer("call", ops[0], insn, ("imm",))
            self.bp_is_sp = False
            return
        if m == "ret":
            self.emit("ret")
            return
        if m in ("br", "jmp"):
            self.transfer("jmp", ops[0], insn, ("imm", "abs") if m == "jmp" else ("imm",))
            return
        if m in FLAG_JUMPS:
            label = ops[0][1]
            if m in ("jeq", "jz"):
                x86 = "je"
            elif m in ("jne", "jnz"):
                x86 = "jne"
            elif m == "jn":
                x86 = "js"
            elif m in ("jge", "jl"):
                bad = self.p.overflow_setters(i) & OVERFLOW_DIFFERS
                if bad:
                    raise TranslateError("signed jump after %s: %s" % (bad, insn.line))
                x86 = m
            else:
                carry_set = m in ("jhs", "jc")
                sense = self.p.carry_senses(i)
                if sense == DIRECT:
                    x86 = "jc" if carry_set else "jnc"
                elif sense == INVERTED:
                    x86 = "jnc" if carry_set else "jc"
                else:
                    x86 = "jnz" if carry_set else "jz"
            self.emit("%s %s" % (x86, label))
            return
        if m == "nop":
            self.emit("nop")
            return
        raise TranslateError("instruction not translated: %s" % insn.line)

    def unary(self, i, insn, x86, dst):
        width = insn.width
        suffix = "b" if width == 8 else "w"
        if dst[0] == "reg":
            r = self.register_form(dst[1], width, insn)
            if r is None:
                full = self.reg16(dst[1], insn)
                self.emit("mov %s, %%bx" % full)
                self.emit("%s %%bl" % x86)
                self.emit("movb $0, %bh")
                self.emit("mov %%bx, %s" % full)
                return
            self.emit("%s%s %s" % (x86, suffix if not r.startswith("%") else "", r))
            if width == 8:
                self.clear_high(i, insn, dst)
            if dst[1] == 1:
                self.bp_is_sp = False
            return
        self.emit("%s%s %s" % (x86, suffix, self.memory(dst, "bp", insn)))


def translate(text):
    items = parse(text.splitlines())
    program = Program(items)
    body = Emitter(program).translate()
    head = ["\t.code16", "\t.arch i8086", "\t.text"]
    return "\n".join(head + body) + "\n\t.section .note.GNU-stack,\"\",@progbits\n"


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: translate86 input.s output.s\n")
        return 2
    with open(argv[1]) as f:
        text = f.read()
    try:
        result = translate(text)
    except TranslateError as error:
        sys.stderr.write("%s: %s\n" % (argv[1], error))
        return 1
    with open(argv[2], "w") as f:
        f.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
