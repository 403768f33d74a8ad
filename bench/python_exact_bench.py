#!/usr/bin/env python3
"""ade1d.exact over a million points: a 1000 x 1000 grid of np.linspace positions and times,
and 1,000,000 scattered (x, t), on the finite and the semi-infinite column, at the column
Peclet number 100 (the images alone) and 10 with decay (the series from D t > 1/144 on).
Prints the median wall time of several calls and the processor time they take in all threads
(about what one thread would take).

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_exact_bench.py [repeats]
"""
import statistics
import sys
import time

import numpy as np

import ade1d

PROBLEMS = [("Pe=100", dict(v=1.0, D=0.01)), ("Pe=10/k=0.3", dict(v=1.0, D=0.1, k=0.3))]
GRID = (np.linspace(0.0, 1.0, 1000), np.linspace(0.0, 2.0, 1000)[:, None])
scatter = np.random.default_rng(7)
SCATTERED = (scatter.uniform(0.0, 1.0, 1_000_000), scatter.uniform(0.0, 2.0, 1_000_000))


def timed(x, t, keywords, repeats):
    wall, processor = [], []
    for _ in range(repeats):
        started, used = time.perf_counter(), time.process_time()
        ade1d.exact(x, t, **keywords)
        wall.append(time.perf_counter() - started)
        processor.append(time.process_time() - used)
    return statistics.median(wall), statistics.median(processor)


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    print(f"{'problem':<14} {'column':<14} {'points':<10} {'wall s':>8} {'cpu s':>8}")
    for name, keywords in PROBLEMS:
        for column, semi_infinite in (("finite", False), ("semi-infinite", True)):
            for points, (x, t) in (("grid", GRID), ("scattered", SCATTERED)):
                wall, processor = timed(x, t, dict(keywords, semi_infinite=semi_infinite), repeats)
                print(f"{name:<14} {column:<14} {points:<10} {wall:8.3f} {processor:8.3f}")


if __name__ == "__main__":
    main()
