"""cmake --install puts the package where Debian's interpreter looks for a prefix's packages."""
import os
import pathlib
import subprocess
import sys

import ade1d

CHECK = "import ade1d; print(ade1d.__file__); print(repr(ade1d.exact(0.5, 0.5, v=1.0, D=0.01)))"


def test_cmake_install_puts_the_package_in_the_prefixs_python_folder(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([os.environ["ADE1D_CMAKE"], "--install", os.environ["ADE1D_BUILD_DIR"], "--prefix", str(prefix)],
                   check=True, capture_output=True)
    # The prefix's own folders that the interpreter searches (for /usr/local:
    # /usr/local/lib/python3.X/dist-packages on Debian, which is on sys.path).
    search = subprocess.run([sys.executable, "-c", f"import site; print(*site.getsitepackages([{str(prefix)!r}]))"],
                            check=True, capture_output=True, text=True).stdout.split()
    folder = next(pathlib.Path(p) for p in search if (pathlib.Path(p) / "ade1d").is_dir())
    assert (folder / "ade1d" / "_ade1d.pyi").is_file() and (folder / "ade1d" / "py.typed").is_file()
    run = subprocess.run([sys.executable, "-c", CHECK], check=True, capture_output=True, text=True, cwd=tmp_path,
                         env={"PATH": os.environ["PATH"], "PYTHONPATH": str(folder)})
    where, value = run.stdout.split()
    assert pathlib.Path(where) == folder / "ade1d" / "__init__.py"
    assert value == repr(ade1d.exact(0.5, 0.5, v=1.0, D=0.01))  # as the module built here
