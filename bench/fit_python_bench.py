#!/usr/bin/env python3
"""What ade1d.fit adds to ade1d-fit's whole path: a two-parameter fit (v, D at the outlet
of a column 30 long) of 50 observations, timed through the Python module and, in the same
minute, by fit_program_bench's BM_GivenDataFile on the same data file, in alternate rounds.
    usage: PYTHONPATH=BUILD/python /usr/bin/python3 bench/fit_python_bench.py BUILD/bench/fit_program_bench [ROUNDS]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import ade1d


def data_file(folder):
    """50 times every 0.12 to 6, the model v = 12, D = 3.6 at x = 30 plus seeded noise of 0.01."""
    t = 0.12 * np.arange(1, 51)
    c = ade1d.model(30, t, v=12, D=3.6, length=30) + np.random.RandomState(7).normal(0, 0.01, t.size)
    path = os.path.join(folder, "fifty.csv")
    with open(path, "w") as f:
        f.write("t, c\n" + "".join(f"{a:.4f}, {b:.12g}\n" for a, b in zip(t, c)))
    return path


def read(path):
    rows = [line.split(",") for line in open(path)][1:]
    return [float(a) for a, _ in rows], [float(b) for _, b in rows]


def median_seconds(work, rounds, clock=time.perf_counter):
    times = []
    for _ in range(rounds):
        start = clock()
        work()
        times.append(clock() - start)
    return statistics.median(times)


def cpu_seconds(work, rounds):
    """The processor time of the process (every thread) per call, over all the rounds."""
    start = time.process_time()
    for _ in range(rounds):
        work()
    return (time.process_time() - start) / rounds


def program_seconds(bench, path, rounds):
    out = subprocess.run([bench, "--benchmark_filter=BM_GivenDataFile", f"--benchmark_repetitions={rounds}",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                         env=dict(os.environ, ADE1D_FIT_BENCH_DATA=path), capture_output=True, text=True, check=True)
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9}[b["time_unit"]]
            return b["real_time"] * unit, b["cpu_time"] * unit
    raise RuntimeError("no median in the benchmark's output")


def main():
    bench, rounds = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 40
    with tempfile.TemporaryDirectory() as folder:
        path = data_file(folder)
        t, c = read(path)
        program_json = os.path.join(folder, "fit.json")
        subprocess.run([os.path.join(os.path.dirname(bench), "..", "fit", "ade1d-fit"), path, "--length", "30",
                        "--json", program_json], capture_output=True)
        fit = ade1d.fit(t, c, length=30)
        same = os.path.exists(program_json) and open(program_json).read() == fit.to_json()
        # Alternated in short rounds, so that both see the machine's load alike; the wall
        # clock's medians, and the processor's time (less swayed by a loaded machine).
        cpp, cpp_cpu, py, py_cpu, py_report = [], [], [], [], []
        fit = lambda: ade1d.fit(t, c, length=30)
        for _ in range(15):
            real, cpu = program_seconds(bench, path, rounds)
            cpp.append(real)
            cpp_cpu.append(cpu)
            py.append(median_seconds(fit, rounds))
            py_cpu.append(cpu_seconds(fit, rounds))
            py_report.append(median_seconds(lambda: fit().report, rounds))
        m = {name: statistics.median(v) * 1e3 for name, v in
             (("cpp", cpp), ("cpp_cpu", cpp_cpu), ("py", py), ("py_cpu", py_cpu), ("report", py_report))}
        ratio = statistics.median(p / q for p, q in zip(py, cpp))
        cpu_ratio = statistics.median(p / q for p, q in zip(py_cpu, cpp_cpu))
        print(f"wall clock: program {m['cpp']:.3f} ms, ade1d.fit {m['py']:.3f} ms, with its report {m['report']:.3f} ms; "
              f"the median of 15 rounds' ratios {100 * (ratio - 1):+.1f} %")
        print(f"processor: program {m['cpp_cpu']:.3f} ms, ade1d.fit {m['py_cpu']:.3f} ms (every thread); "
              f"the median of the rounds' ratios {100 * (cpu_ratio - 1):+.1f} %")
        print("the same fit as the program's --json:", same)


if __name__ == "__main__":
    main()
