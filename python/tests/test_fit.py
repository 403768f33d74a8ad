"""ade1d.fit and ade1d.model against ade1d-fit on the bundled data."""
import json
import os
import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import ade1d

EXAMPLES = os.path.join(os.environ["ADE1D_SOURCE_DIR"], "examples")
FIT = os.environ["ADE1D_FIT_BINARY"]


def read_csv(name):
    """The columns t, x, c, sd of a bundled data file by their header's first word."""
    rows = [line.split("#")[0].strip() for line in open(os.path.join(EXAMPLES, name), encoding="utf-8")]
    rows = [r for r in rows if r]
    semicolon = ";" in rows[0]
    split = (lambda r: [f.strip().replace(",", ".") for f in r.split(";")]) if semicolon else \
        (lambda r: [f.strip() for f in r.split(",")])
    names = [h.split()[0].split("_")[0].lower() for h in split(rows[0])]
    names = ["t" if n == "time" else "c" if n.startswith("conc") else n for n in names]
    values = np.array([[float(f) for f in split(r)] for r in rows[1:]])
    return {n: values[:, i] for i, n in enumerate(names)}


def depths():
    """The two depth files as one set of arrays, x from each file's @X."""
    a, b = read_csv("fit_depth_11cm.csv"), read_csv("fit_depth_17cm.csv")
    return {"t": np.concatenate([a["t"], b["t"]]), "c": np.concatenate([a["c"], b["c"]]),
            "sd": np.concatenate([a["sd"], b["sd"]]),
            "x": np.concatenate([np.full(len(a["t"]), 11.0), np.full(len(b["t"]), 17.0)])}


# The README's fits: the program's arguments, the data as arrays, the same fit's keywords.
CASES = {
    "breakthrough": (["fit_breakthrough.csv", "--length", "30"], lambda: read_csv("fit_breakthrough.csv"),
                     dict(length=30)),
    "two depths": (["fit_depth_11cm.csv@11", "fit_depth_17cm.csv@17", "--semi-infinite", "--inlet", "250",
                    "--units", "cm,h"], depths,
                   dict(semi_infinite=True, inlet=250, units=("cm", "h"), conc_unit="mg/L")),
    "retarded": (["fit_retarded.csv", "--length", "30", "--inlet-type", "flux", "--observed", "flux",
                  "--pulse", "10", "--v", "6", "--fit", "D,R"], lambda: read_csv("fit_retarded.csv"),
                 dict(length=30, inlet_type="flux", observed="flux", pulse=10, v=6, fit=["D", "R"])),
    "nonequilibrium": (["fit_nonequilibrium.csv", "--length", "30", "--inlet-type", "flux", "--observed", "flux",
                        "--pulse", "20", "--v", "1.5", "--model", "nonequilibrium", "--fit", "D,beta,alpha"],
                       lambda: read_csv("fit_nonequilibrium.csv"),
                       dict(length=30, inlet_type="flux", observed="flux", pulse=20, v=1.5, model="nonequilibrium",
                            fit=("D", "beta", "alpha"))),
    "two pulses": (["fit_two_pulses.csv", "--length", "25", "--inlet-type", "flux", "--observed", "flux",
                    "--inlet-history", "0:1,3:0,10:0.5,14:0", "--table"], lambda: read_csv("fit_two_pulses.csv"),
                   dict(length=25, inlet_type="flux", observed="flux", inlet_history=[(0, 1), (3, 0), (10, 0.5), (14, 0)],
                        table=True)),
    "pore volumes": (["fit_pore_volumes.csv", "--x", "1", "--v", "1", "--fit", "D,R", "--inlet-type", "flux",
                      "--observed", "flux"], lambda: {**read_csv("fit_pore_volumes.csv"), "x": 1},
                     dict(v=1, fit=["D", "R"], inlet_type="flux", observed="flux")),
}


def program(arguments, tmp_path, *extra):
    out = subprocess.run([FIT, *arguments, *extra], cwd=EXAMPLES, capture_output=True, text=True)
    return out


def python_fit(data, keywords, name):
    return ade1d.fit(data["t"], data["c"], x=data.get("x"), sd=data.get("sd"), name=name, **keywords)


@pytest.mark.parametrize("case", CASES)
def test_fit_equals_the_program(case, tmp_path):
    arguments, data, keywords = CASES[case]
    json_file = tmp_path / "fit.json"
    out = program(arguments, tmp_path, "--json", str(json_file))
    expected = json_file.read_text()
    name = " and ".join(a.split("@")[0] for a in arguments if a.endswith(".csv") or "@" in a)
    r = python_fit(data(), keywords, name)
    assert r.to_json() == expected
    assert r.report == out.stdout
    assert r.status == out.returncode
    assert (r.trouble + "\n" if r.trouble else "") == out.stderr.removeprefix("ade1d-fit: ")
    j = json.loads(expected)
    assert r.names == j["correlation"]["names"]
    for p in r.names:
        e = j["parameters"][p]
        assert r.estimates[p] == e["estimate"] and r.std_errors[p] == e["std_error"]
        assert list(r.wald_intervals[p]) == e["ci95"] and list(r.profile_intervals[p]) == e["ci95_profile"]
    assert r.values == {p: e["estimate"] for p, e in j["parameters"].items() if e is not None}
    np.testing.assert_array_equal(r.correlation, np.array(j["correlation"]["matrix"]))
    for key in ("n", "ssq", "rmse", "r2", "iterations", "converged", "stop_reason", "identifiable", "weighted"):
        assert r.statistics[key] == j[key]
    assert r.starts == {"tried": j["starts"]["tried"], "reached": j["starts"]["reached"],
                        "other_minimum_ratio": j["starts"]["other_minimum_ratio"]}


class Column:
    """A column as pandas gives it: an object NumPy reads through __array__."""

    def __init__(self, values):
        self.values = list(values)

    def __array__(self, dtype=None):
        return np.array(self.values, dtype=dtype)


def test_lists_and_array_likes_give_the_same_fit():
    d = read_csv("fit_breakthrough.csv")
    from_arrays = ade1d.fit(d["t"], d["c"], length=30)
    assert ade1d.fit(list(d["t"]), list(d["c"]), length=30).to_json() == from_arrays.to_json()
    assert ade1d.fit(Column(d["t"]), Column(d["c"]), x=Column([30] * len(d["t"])), length=30).to_json() == \
        from_arrays.to_json()


def test_the_model_is_the_fits_prediction_and_broadcasts():
    d = read_csv("fit_retarded.csv")
    keywords = CASES["retarded"][2]
    r = ade1d.fit(d["t"], d["c"], **keywords)
    fixed = {k: v for k, v in keywords.items() if k != "fit"}
    at = dict(fixed, **r.values)
    np.testing.assert_array_equal(ade1d.model(30, d["t"], **at), r.fitted_values)
    np.testing.assert_array_equal(r.predict(d["t"]), r.fitted_values)
    x, t = np.array([[0.0], [15.0], [30.0]]), np.array([1.0, 10.0, 20.0, 40.0])
    grid = ade1d.model(x, t, **at)
    assert grid.shape == (3, 4)
    for i in range(3):
        for j in range(4):
            assert grid[i, j] == ade1d.model(x[i, 0], t[j], **at)
    assert isinstance(ade1d.model(30.0, 20.0, **at), float)
    np.testing.assert_array_equal(r.predict(t, x), grid)


@pytest.mark.parametrize("keywords, message", [
    (dict(D=-1), "--D must be above 0"),
    (dict(fit=["v", "q"]), '--fit: no parameter "q"; the parameters are v, D, k, inlet, initial, pulse, lag, R, k2, '
                           'beta, alpha'),
    (dict(model="two-site"), '--model "two-site": give equilibrium or nonequilibrium'),
    (dict(pulse=2, inlet_history=[(0, 1), (3, 0)]), "--inlet-history and --pulse both describe the inlet: give one "
                                                    "(--pulse T is --inlet-history 0:1,T:0)"),
    (dict(inlet_history=[(0, 1), (0, 0)]), '--inlet-history: the time "0" does not follow the one before it'),
    (dict(fit=["beta"]), "--fit beta belongs to the nonequilibrium model: add --model nonequilibrium"),
    (dict(R=float("nan")), '--R needs a number: "nan" is not a number'),
    (dict(colour="red"), "unknown option --colour"),
])
def test_a_refused_keyword_raises_the_programs_message(keywords, message, tmp_path):
    d = read_csv("fit_breakthrough.csv")
    with pytest.raises(ValueError) as fit_error:
        ade1d.fit(d["t"], d["c"], length=30, **keywords)
    assert str(fit_error.value) == message
    assert message in program(["fit_breakthrough.csv", "--length", "30", *keyword_options(keywords)], tmp_path).stderr
    if "fit" not in keywords:
        with pytest.raises(ValueError, match="^" + message.replace("(", r"\(").replace(")", r"\)") + "$"):
            ade1d.model(30, 1, **{"v": 12, "D": 3.6, "length": 30, **keywords})


def keyword_options(keywords):
    options = []
    for k, v in keywords.items():
        options.append("--" + k.replace("_", "-"))
        options.append(",".join(":".join(str(p) for p in i) if isinstance(i, tuple) else str(i) for i in v)
                       if isinstance(v, list) else str(v))
    return options


@pytest.mark.parametrize("t, c, x, message", [
    ([0, 1, -2, 3], [0, 1, 2, 3], None, "t[2]: the time -2 is below 0"),
    ([0, 1, 2, 3], [0, np.nan, 2, 3], None, 'c[1]: "nan" is not a number'),
    ([0, 1, np.inf, 3], [0, 1, 2, 3], None, 't[2]: "inf" is not a number'),
    ([0, 1, 2, 3], [0, 1, 2, 3], [30, 30, 31, 30], "x[2]: the position 31 lies beyond the outlet at 30"),
    ([0, 1, 2, 3], [0, 1, 2], None, "c has 3 values and t 4: give one for each observation"),
    ([0, 1], [0, 1], None, "2 observations cannot determine 2 fitted parameters; a fit needs more observations "
                           "than parameters"),
])
def test_refused_data_raise_naming_the_index(t, c, x, message):
    with pytest.raises(ValueError) as e:
        ade1d.fit(t, c, x=x, length=30)
    assert str(e.value) == message


def test_data_without_a_position_are_refused_as_the_program_refuses_them():
    with pytest.raises(ValueError, match="^the data has no column x and no position was given for it: give --x X, "
                                         "or --length L for data at the outlet$"):
        ade1d.fit([1, 2, 3], [0.1, 0.5, 0.9])
    with pytest.raises(ValueError, match="^x\\[1\\]: the position 40 lies beyond the outlet at 30$"):
        ade1d.model([1, 40], 1.0, v=12, D=3.6, length=30)


def test_to_params_text_is_the_programs_parameter_file(tmp_path):
    d = read_csv("fit_breakthrough.csv")
    r = ade1d.fit(d["t"], d["c"], length=30)
    for points, extra in ((100, []), (40, ["--points", "40"])):
        program(["fit_breakthrough.csv", "--length", "30", "--params-out", str(tmp_path / "run.in"), *extra], tmp_path)
        assert r.to_params_text(points) == (tmp_path / "run.in").read_text()
        assert r.to_params(points) == ade1d.Parameters.read(tmp_path / "run.in")
    with pytest.raises(ValueError, match='^--points needs a whole number from 2 to 100, not "1"$'):
        r.to_params_text(1)
    retarded = ade1d.fit(d["t"], d["c"], length=30, pulse=3)
    with pytest.raises(ValueError, match="^--params-out: ade1d holds the inlet for the whole run: a pulse cannot be run"):
        retarded.to_params_text()


# A long fit (most of a minute): the nonequilibrium model's global stage on observations at
# as many positions, each its own inversion of the Laplace transform.
def long_fit():
    t = np.linspace(0.5, 60, 6000)
    x = np.linspace(30, 3, 6000)
    keywords = dict(length=30, inlet_type="flux", observed="flux", pulse=20, model="nonequilibrium")
    c = ade1d.model(x, t, v=1.5, D=4.5, beta=0.5, alpha=0.04, **keywords) + 0.01 * np.sin(np.arange(len(t)) * 1.7)
    return dict(t=t, c=c, x=x), dict(keywords, fit=["v", "D", "beta", "alpha"])


def test_two_fits_in_two_threads_overlap():
    data, keywords = CASES["retarded"][1](), CASES["retarded"][2]
    inside = [False, False]
    results = [None, None]

    def work(i):
        inside[i] = True
        for _ in range(20):
            results[i] = ade1d.fit(data["t"], data["c"], **keywords)
        inside[i] = False

    threads = [threading.Thread(target=work, args=(i,)) for i in range(2)]
    for thread in threads:
        thread.start()
    both = 0  # the times this thread saw both fits running, which it cannot while a fit holds the lock
    while any(thread.is_alive() for thread in threads):
        both += inside[0] and inside[1]
        time.sleep(0.005)
    for thread in threads:
        thread.join()
    assert both >= 5
    assert results[0].to_json() == results[1].to_json()


# Ctrl-C stops a fit in the main thread, and one in a thread of a pool too (the main thread
# gets its KeyboardInterrupt as ever, while the thread's fit raises its own).
@pytest.mark.parametrize("where", ["main", "thread"])
def test_ctrl_c_stops_a_long_fit_promptly(where):
    script = f"""
import os, signal, sys, threading, time
import numpy as np
sys.path.insert(0, {os.path.dirname(__file__)!r})
import test_fit, ade1d
data, keywords = test_fit.long_fit()
outcome = []
def work():
    try:
        ade1d.fit(data["t"], data["c"], x=data["x"], **keywords)
        outcome.append("finished")
    except KeyboardInterrupt:
        outcome.append("interrupted")
threading.Timer(1.0, os.kill, (os.getpid(), signal.SIGINT)).start()
start = time.monotonic()
if {where!r} == "main":
    work()
else:
    threading.Thread(target=work).start()
    while not outcome:  # the main thread's own KeyboardInterrupt comes meanwhile
        try:
            time.sleep(0.01)
        except KeyboardInterrupt:
            pass
print(outcome[0], time.monotonic() - start)
"""
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=600)
    word, seconds = out.stdout.split()
    assert word == "interrupted", out.stderr
    assert float(seconds) < 10


def test_the_example_prints_the_report_and_the_fitted_curve(tmp_path):
    env = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(ade1d.__file__)))
    out = subprocess.run([sys.executable, os.path.join(EXAMPLES, "fit_example.py"), "fit.png"], env=env,
                         capture_output=True, text=True, check=True, cwd=tmp_path)
    d = read_csv("fit_breakthrough.csv")
    assert out.stdout.startswith(ade1d.fit(d["t"], d["c"], length=30, name="fit_breakthrough.csv").report)
    lines = out.stdout.split("\n")
    if "matplotlib is not installed" in out.stdout:
        at = lines.index("       t     fitted   band low  band high")
        assert [float(v) for v in lines[at + 11].split()] == [6.0, 1.0, 1.0, 1.0]  # the plateau at t = 6
    else:
        assert (tmp_path / "fit.png").stat().st_size > 0
