#!/usr/bin/env python3
"""The bundled breakthrough curve fitted from Python: ade1d.fit estimates v and D from
fit_breakthrough.csv (at the outlet of a column 30 cm long), prints ade1d-fit's report and
the fitted curve with its 95 % band, plots them with matplotlib where it is installed, and
runs the fitted values in ade1d's scheme (ade1d.run) to compare the two at the outlet.
    usage: PYTHONPATH=BUILD/python python3 fit_example.py [FIGURE.png]
"""
import csv
import os
import sys

import numpy as np

import ade1d

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "fit_breakthrough.csv"), encoding="utf-8") as f:
    rows = list(csv.DictReader((line for line in f if not line.startswith("#")), skipinitialspace=True))
t = np.array([float(r["t"]) for r in rows])
c = np.array([float(r["c"]) for r in rows])

fit = ade1d.fit(t, c, length=30, name="fit_breakthrough.csv")
print(fit.report, end="")

# The band: the lowest and highest of the curves at the ends of each parameter's profile
# interval, the others at their estimates.
times = np.linspace(0.0, t.max(), 61)
curve = fit.predict(times)
fixed = dict(length=30)
ends = [ade1d.model(30, times, **fixed, **dict(fit.values, **{name: end}))
        for name, interval in fit.profile_intervals.items() for end in interval]
low, high = np.min(ends, axis=0), np.max(ends, axis=0)

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    print("\nthe fitted curve (matplotlib is not installed: the table instead of the figure)")
    print(f"{'t':>8} {'fitted':>10} {'band low':>10} {'band high':>10}")
    for row in zip(times[::6], curve[::6], low[::6], high[::6]):
        print("{:8.3g} {:10.4f} {:10.4f} {:10.4f}".format(*row))
else:
    plt.fill_between(times, low, high, alpha=0.3, label="95 % band")
    plt.plot(times, curve, label="fit")
    plt.plot(t, c, ".", label="fit_breakthrough.csv")
    plt.xlabel("t [h]")
    plt.ylabel("c / c0")
    plt.legend()
    plt.savefig(sys.argv[1] if len(sys.argv) > 1 else "fit_example.png")

# The fitted values in ade1d's scheme, against the exact solution it approximates.
run = ade1d.run(fit.to_params())
outlet = np.asarray(run.profiles)[:, -1]
largest = np.max(np.abs(outlet - fit.predict(np.asarray(run.times))))
print(f"\nade1d's scheme at the outlet differs from the fitted model by at most {largest:.2g}")
