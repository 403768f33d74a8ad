#!/bin/sh
# Installs from Debian's packages what the build needs beyond the compiler, CMake and
# GoogleTest, where it is missing: the GNU Scientific Library and nlohmann-json (ade1d-fit),
# for the Python module Debian's interpreter headers, pybind11, NumPy and pytest, and for
# its pip install setuptools, wheel and venv (a virtual environment that sees Debian's NumPy).
set -eu
missing=""
for package in libgsl-dev nlohmann-json3-dev python3-dev pybind11-dev python3-numpy python3-pytest \
  python3-setuptools python3-wheel python3-venv; do
  dpkg -s "$package" > /dev/null 2>&1 || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
as_root=""
[ "$(id -u)" -eq 0 ] || as_root=sudo
$as_root apt-get update
# shellcheck disable=SC2086 # one word per package
$as_root apt-get install -y $missing
