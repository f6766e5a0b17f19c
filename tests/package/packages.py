"""Where the package tests find their inputs.

The ctest fixture package_build runs tools/package into KROMAT_PACKAGES;
KROMAT_BUILD is the build folder (KROMAT.COM, kromat-palette, the DOSBox
harness's programs) and KROMAT_VERSION the release version as CMake holds
it, the one place it is written.
"""

import io
import os
import subprocess
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent


def _environment(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError("%s is not set: run these tests through ctest (label package)" % name)
    return value


BUILD = Path(_environment("KROMAT_BUILD"))
PACKAGES = Path(_environment("KROMAT_PACKAGES"))
VERSION = _environment("KROMAT_VERSION")

ZIP_PATH = PACKAGES / "kromat.zip"


def architecture():
    return subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                          text=True).stdout.strip()


def deb_path():
    return PACKAGES / ("kromat_%s_%s.deb" % (VERSION, architecture()))


def zip_members(data):
    """{name: bytes} of the files (not the folders) in zip `data`."""
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        bad = archive.testzip()
        if bad is not None:
            raise AssertionError("CRC error in %s" % bad)
        return {info.filename: archive.read(info) for info in archive.infolist() if not info.is_dir()}


def zip_names(data):
    """Every name in zip `data`, folders included, in the archive's order."""
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return archive.namelist()


def dos_lines(data):
    """The lines of a DOS text file; fails unless every line ends with CR LF."""
    if not data.endswith(b"\r\n"):
        raise AssertionError("the text does not end with CR LF")
    body = data[:-2].split(b"\r\n")
    for number, line in enumerate(body, 1):
        if b"\r" in line or b"\n" in line:
            raise AssertionError("line %d has a lone CR or LF: %r" % (number, line[:60]))
    return body
