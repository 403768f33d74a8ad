#!/usr/bin/env bash
# Times whole runs of the built ade1d with the problem read from a file and the results
# written to a file:
#   (a) 1,000,000 steps at ir = 100, method 1, theta 0.5, print increment past the finish
#       time (the first and the final block only): the cost of the time loop itself;
#   (b) 20,000 steps at ir = 100 with a block after every step (500,000 records of output):
#       the cost of the profile blocks.
# Given ade1d-run too, the same runs again without the dialog, whose records must be the same.
# Given the build's python folder too, run (a) by ade1d-run and by the Python module's
# ade1d.run in turn, five times each in the same minute, with the median of each: what the
# module adds to a run.
# Usage: bench/run_bench.sh path/to/ade1d [path/to/ade1d-run [path/to/build/python]]
set -euo pipefail

binary=$(realpath "${1:?usage: $0 path/to/ade1d [path/to/ade1d-run [path/to/build/python]]}")
batch=${2:+$(realpath "$2")}
python_dir=${3:+$(realpath "$3")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Input file, one value a line: c_inlet, c_initial, ir, dt, time_max, reaction rate,
# dispersion, method, velocity, theta, print increment, plot increment, restriction answer.
# dt is a power of two so that step n's time n * dt is exact and the step counts are exact.
cat > loop.in <<'IN'
1.0
0.0
100
9.5367431640625E-07
0.95367431640625
0.1
0.01
1
1.0
0.5
10.0
10.0
n
IN
cat > blocks.in <<'IN'
1.0
0.0
100
0.0009765625
19.53125
0.1
0.01
1
1.0
0.5
0.0
0.0
n
IN

report() {
  local label=$1 steps=$2 start=$3 end=$4 out=$5
  awk -v name="$label" -v steps="$steps" -v s="$start" -v e="$end" -v lines="$(wc -l < "$out")" \
      -v bytes="$(wc -c < "$out")" 'BEGIN {
        t = e - s
        printf "%-17s %8d steps  %7.3f s  %8.1f ns/step  %8.2f ns/point-step  output %d lines, %d bytes\n",
               name, steps, t, t * 1e9 / steps, t * 1e9 / steps / 100, lines, bytes
      }'
}

# One run: channel dialog answers for file input and a new output file.
run_case() {
  local name=$1 steps=$2
  local start end status
  start=$(date +%s.%N)
  set +e
  printf 'n\n%s.in\nn\nn\n%s.out\n' "$name" "$name" | "$binary" > "$name.console" 2>&1
  status=$?
  set -e
  end=$(date +%s.%N)
  if [[ $status -ne 0 ]] || ! tail -c 200 "$name.out" | grep -q "Stopping for final time"; then
    echo "$name: run failed (exit status $status)" >&2
    tail -5 "$name.console" >&2
    exit 1
  fi
  report "$name" "$steps" "$start" "$end" "$name.out"
}

# The same run by ade1d-run, after the dialog's run: the records must be the same bytes.
run_batch_case() {
  local name=$1 steps=$2
  local start end
  start=$(date +%s.%N)
  "$batch" --no-progress -o "$name.batch.out" "$name.in"
  end=$(date +%s.%N)
  cmp "$name.out" "$name.batch.out"
  report "$name (ade1d-run)" "$steps" "$start" "$end" "$name.batch.out"
}

run_case loop 1000000
run_case blocks 20000
if [[ -n $batch ]]; then
  run_batch_case loop 1000000
  run_batch_case blocks 20000
fi
if [[ -n $batch && -n $python_dir ]]; then
  PYTHONPATH=$python_dir /usr/bin/python3 - "$batch" <<'PY'
import statistics, subprocess, sys, time
import ade1d

batch = sys.argv[1]
p = ade1d.Parameters.read("loop.in")
ade1d.run(ade1d.Parameters(ir=3, dt=0.1, time_max=0.1, dispersion=0.01, velocity=1.0, print_increment=1.0))
program, module = [], []
for _ in range(5):
    start = time.perf_counter()
    subprocess.run([batch, "--no-progress", "--force", "-o", "loop.py.out", "loop.in"], check=True)
    program.append(time.perf_counter() - start)
    start = time.perf_counter()
    result = ade1d.run(p)
    module.append(time.perf_counter() - start)
    assert result.records.encode("ascii") == open("loop.py.out", "rb").read()
a, b = statistics.median(program), statistics.median(module)
print(f"loop (ade1d-run)  median of 5 {a:7.3f} s   loop (ade1d.run)  median of 5 {b:7.3f} s   "
      f"the module adds {100 * (b - a) / a:+.1f} %")
PY
fi
