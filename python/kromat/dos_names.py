"""DOS file names: the 8.3 rule, the device names DOS opens in place of a
file, and an 8.3 name made up for a host file."""

import os
import re

STEM_LENGTH, EXTENSION_LENGTH = 8, 3
# The characters DOS takes in a file name, upper case.
NAME_CHARACTER = r"[A-Z0-9_!#$%&'()@^{}~-]"
NOT_A_NAME_CHARACTER = re.compile(NAME_CHARACTER.replace("[", "[^", 1))
EIGHT_THREE = re.compile(r"%s{1,8}(\.%s{1,3})?$" % (NAME_CHARACTER, NAME_CHARACTER))
DEVICES = {"CON", "NUL", "PRN", "AUX", "CLOCK$", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"}


def is_device(name):
    """True when DOS opens `name` as a character device, whatever its extension."""
    return name.upper().split(".")[0] in DEVICES


def is_dos_name(name):
    """True for an upper-case 8.3 file name that is no device."""
    return bool(EIGHT_THREE.match(name)) and not is_device(name)


def dos_name(path, taken=()):
    """An upper-case 8.3 name for host file `path` that is not in `taken`:
    its own name cut to 8.3, made unique with ~1, ~2, ... as DOS does."""
    stem, _, extension = os.path.basename(path).upper().rpartition(".")
    if not stem:
        stem, extension = extension, ""
    stem = NOT_A_NAME_CHARACTER.sub("", stem)[:STEM_LENGTH] or "FILE"
    extension = NOT_A_NAME_CHARACTER.sub("", extension)[:EXTENSION_LENGTH]
    dot = "." + extension if extension else ""
    name = stem + dot
    n = 1
    while name in taken or stem in DEVICES:
        suffix = "~%d" % n
        name = stem[:STEM_LENGTH - len(suffix)] + suffix + dot
        stem = name[:-len(dot)] if dot else name
        n += 1
    return name
