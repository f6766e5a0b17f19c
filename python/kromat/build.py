"""Where the build folder is: $KROMAT_BUILD, else build/ at the top of the tree."""

import os
from pathlib import Path

SOURCE_ROOT = Path(__file__).resolve().parents[2]


def build_dir():
    return Path(os.environ.get("KROMAT_BUILD", SOURCE_ROOT / "build")).resolve()
