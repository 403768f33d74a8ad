"""pip install --no-build-isolation . builds the package with the project's CMake build, from
a copy of the sources, into a virtual environment that sees Debian's NumPy. It builds the
libraries again: about a minute with four jobs (CTest label slow)."""
import os
import pathlib
import shutil
import subprocess

import ade1d

CHECK = "import ade1d; print(ade1d.__file__); print(repr(ade1d.exact(0.5, 0.5, v=1.0, D=0.01)))"


def test_pip_builds_and_installs_the_package(tmp_path):
    source = pathlib.Path(os.environ["ADE1D_SOURCE_DIR"])
    copy = tmp_path / "source"
    shutil.copytree(source, copy, ignore=lambda folder, names: [
        n for n in names if pathlib.Path(folder) == source and (n.startswith("build") or n == ".git")])
    venv = tmp_path / "venv"
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = str(venv / "bin" / "python")
    environment = dict(os.environ, CMAKE_BUILD_PARALLEL_LEVEL=os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4"),
                       PATH=os.path.dirname(os.environ["ADE1D_CMAKE"]) + os.pathsep + os.environ["PATH"])
    environment.pop("PYTHONPATH")
    built = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index", "."], cwd=copy,
                           env=environment, capture_output=True, text=True)
    assert built.returncode == 0, built.stdout + built.stderr
    run = subprocess.run([python, "-c", CHECK], check=True, capture_output=True, text=True, cwd=tmp_path,
                         env=environment)
    where, value = run.stdout.split()
    assert pathlib.Path(where).is_relative_to(venv)
    assert value == repr(ade1d.exact(0.5, 0.5, v=1.0, D=0.01))  # as the module built here
