#!/usr/bin/env bash
# What ade1d.fit adds to ade1d-fit, counted in instructions by valgrind's callgrind, which
# gives the same count for the same binary and input whatever else the machine is doing:
# a two-parameter fit (v, D at the outlet of a column 30 long) of 50 observations
#   - by ade1d-fit on the data in a file, less the program's start (its --version);
#   - by ade1d.fit on the same values, ten fits less none in one interpreter, a tenth of it.
# Usage: bench/fit_python_instructions.sh path/to/build
set -euo pipefail
build=$(realpath "${1:?usage: $0 path/to/build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/fits.py" <<'PY'
import sys
import numpy as np
import ade1d
t = np.array([float(f"{a:.4f}") for a in 0.12 * np.arange(1, 51)])
noise = np.random.RandomState(7).normal(0, 0.01, t.size)
c = np.array([float(f"{b:.12g}") for b in ade1d.model(30, t, v=12, D=3.6, length=30) + noise])
with open(sys.argv[2], "w") as f:
    f.write("t, c\n" + "".join(f"{a:.4f}, {b:.12g}\n" for a, b in zip(t, c)))
ade1d.fit(t, c, length=30)
for _ in range(int(sys.argv[1])):
    ade1d.fit(t, c, length=30)
PY
count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | sed -n 's/.*Collected : //p'; }
export PYTHONPATH="$build/python"
python=(/usr/bin/python3 "$work/fits.py")
none=$(count "${python[@]}" 0 "$work/fifty.csv")
ten=$(count "${python[@]}" 10 "$work/fifty.csv")
program=$(count "$build/fit/ade1d-fit" "$work/fifty.csv" --length 30)
start=$(count "$build/fit/ade1d-fit" --version)
module=$(( (ten - none) / 10 ))
echo "ade1d-fit, less its start: $(( program - start )) instructions"
echo "ade1d.fit:                 $module instructions"
awk -v m="$module" -v p="$(( program - start ))" 'BEGIN { printf "ade1d.fit against ade1d-fit: %+.1f %%\n", 100 * (m / p - 1) }'
