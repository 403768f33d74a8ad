import os
import subprocess

import ade1d


def test_version_is_the_programs_version():
    line = subprocess.run([os.environ["ADE1D_FIT_BINARY"], "--version"], capture_output=True, text=True,
                          check=True).stdout
    assert line == f"ade1d-fit {ade1d.__version__}\n"
