"""The Python package ade1d, built by the project's own CMake build.

    pip install --no-build-isolation .

build_ext configures the project without its tests for the interpreter running pip,
builds the module target _ade1d (and the libraries it is made of) and puts the module
into the package beside python/ade1d's files. It needs CMake 3.25, a C++20 compiler, the
libraries ./install-dependencies.sh installs, and setuptools, pybind11 and NumPy for that
interpreter (Debian's python3-setuptools, pybind11-dev, python3-numpy). The build runs
CMAKE_BUILD_PARALLEL_LEVEL jobs, or as many as the machine has processors.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    """The version of project() in CMakeLists.txt, the programs' --version."""
    match = re.search(r"project\(ade1d VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text())
    return match.group(1)


class CMakeModule(Extension):
    """A module that CMake builds: no sources for setuptools to compile."""

    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Builds each CMakeModule with the project's CMake build in build_temp."""

    def build_extension(self, ext):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DBUILD_TESTING=OFF",
                     "-DCMAKE_BUILD_TYPE=RelWithDebInfo", f"-DPython_EXECUTABLE={sys.executable}"]
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake looks for pybind11 where Debian's pybind11-dev puts it
        configured = subprocess.run(configure, capture_output=True, text=True)
        print(configured.stdout + configured.stderr, end="")
        if configured.returncode != 0:
            raise RuntimeError("CMake could not configure the project: " + (configured.stderr or configured.stdout).strip())
        # The build leaves the module out, with one line saying why, where its dependencies are missing.
        left_out = [line for line in configured.stdout.splitlines() if "Python module: not built" in line]
        if left_out:
            raise RuntimeError(left_out[0].removeprefix("-- "))
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "_ade1d", "-j", jobs], check=True)
        built = build_dir / "python" / "ade1d" / ("_ade1d" + sysconfig.get_config_var("EXT_SUFFIX"))
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    name="ade1d",
    version=project_version(),
    description="One-dimensional solute transport in a column: the schemes of ade1d, the exact solution, "
                "the models of ade1d-fit and the fit, on NumPy arrays",
    python_requires=">=3.9",
    install_requires=["numpy"],
    packages=["ade1d"],
    package_dir={"": "python"},
    package_data={"ade1d": ["_ade1d.pyi", "py.typed"]},
    ext_modules=[CMakeModule("ade1d._ade1d")],
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own build folder, apart from the build/ of the README's commands.
    options={"build": {"build_base": "build-python"}},
    zip_safe=False,
)
