"""ade1d.exact: the library's exact solution bit for bit, NumPy's broadcasting, ade1d-fit's
refusals, and Ctrl-C during a long evaluation."""
import math
import os
import signal
import subprocess
import threading
import time

import numpy as np
import pytest

import ade1d

# Every form of the solution: the source and its outlet image alone (Pe 100), the series at
# later times with decay, an inlet and an initial value (Pe 2), diffusion without flow, the
# sharp front without dispersion (x = v t among the points), columns of another length, and
# the semi-infinite column, also past its length.
PROBLEMS = [
    dict(v=1.0, D=0.01),
    dict(v=1.0, D=0.5, k=0.7, inlet=2.5, initial=0.4),
    dict(v=0.0, D=0.2, k=0.3, initial=1.0),
    dict(v=1.0, D=0.0, k=0.5, initial=0.2),
    dict(v=0.3, D=0.6, k=0.01, length=30.0),
    dict(v=0.3, D=0.05, length=30.0),
    dict(v=1.0, D=0.05, k=0.2, inlet=-1.0, semi_infinite=True),
    dict(v=2.0, D=0.1, initial=0.5, length=5.0, semi_infinite=True),
]


def library_values(problem, x, t):
    """exact_concentration or semi_infinite_concentration at each (x, t), from a program that
    calls the library alone; a column of length L as the unit column at x / L with v / L and
    D / L^2."""
    length = problem.get("length", 1.0)
    fixed = [problem.get("inlet", 1.0), problem.get("initial", 0.0), problem["v"] / length,
             problem["D"] / (length * length), problem.get("k", 0.0)]
    semi = int(problem.get("semi_infinite", False))
    lines = "".join(" ".join(float(f).hex() for f in fixed + [a / length, b]) + f" {semi}\n"
                    for a, b in zip(x.ravel(), t.ravel()))
    out = subprocess.run([os.environ["ADE1D_EXACT_VALUES"]], input=lines, capture_output=True, text=True,
                         check=True).stdout
    return np.array([float.fromhex(line) for line in out.split()]).reshape(x.shape)


@pytest.mark.parametrize("problem", PROBLEMS)
def test_equals_the_librarys_values_bit_for_bit(problem):
    length = problem.get("length", 1.0)
    x = np.linspace(0.0, length * (3.0 if problem.get("semi_infinite") else 1.0), 9)
    t = length * np.array([0.0, 0.001, 0.02, 0.5, 1.0, 2.5, 40.0])[:, None]
    c = ade1d.exact(x, t, **problem)
    expected = library_values(problem, *np.broadcast_arrays(x, t))
    assert c.dtype == np.float64 and c.shape == (7, 9)
    assert np.array_equal(c.view(np.int64), expected.view(np.int64))


GRID = np.linspace(0.0, 1.0, 12)
SHAPES = [
    (0.5, 0.3),
    (np.float64(0.5), [0.1, 0.2]),
    ([0.0, 0.5, 1.0], 0.3),
    (GRID[:5], GRID[2:6, None]),
    (GRID.reshape(2, 1, 6), GRID[:4, None] + 0.1),
    (GRID.reshape(3, 4).T, GRID.reshape(4, 3)[:, ::3] + 0.1),
    (GRID[::-3], np.arange(4, dtype=np.int32)),
    (np.empty((0, 3)), GRID[:3]),
]


@pytest.mark.parametrize("x, t", SHAPES)
def test_broadcasts_as_numpy_does(x, t):
    c = ade1d.exact(x, t, v=1.0, D=0.02, k=0.1)
    bx, bt = np.broadcast_arrays(np.asarray(x, float), np.asarray(t, float))
    if bx.ndim == 0:
        assert type(c) is float
    else:
        assert c.shape == bx.shape and c.dtype == np.float64
    one_by_one = [ade1d.exact(float(a), float(b), v=1.0, D=0.02, k=0.1) for a, b in zip(bx.flat, bt.flat)]
    assert np.array_equal(np.ravel(c), one_by_one)


def test_a_grid_shared_by_threads_equals_its_rows():
    x = np.linspace(0.0, 1.0, 401)
    t = np.linspace(0.0, 3.0, 211)[:, None]
    c = ade1d.exact(x, t, v=1.0, D=0.1, k=0.2, initial=0.3)
    rows = [ade1d.exact(x, row, v=1.0, D=0.1, k=0.2, initial=0.3) for row in t[:, 0]]
    assert np.array_equal(c, np.array(rows))


def fit_refusal(arguments, rows="t,c\n1,0.5\n", tmp_path=None):
    """ade1d-fit's message, without its name, for data rows and options."""
    data = tmp_path / "obs.csv"
    data.write_text(rows)
    result = subprocess.run([os.environ["ADE1D_FIT_BINARY"], str(data), *arguments], capture_output=True,
                            text=True)
    assert result.returncode != 0
    return result.stderr.splitlines()[0].removeprefix("ade1d-fit: ").removeprefix(f"{data}:2: ")


# The keywords, and the options that give ade1d-fit the same value (None: it has no such
# refusal, since it fits D only above 0).
VALUE_REFUSALS = [
    (dict(v=-1.0, D=0.1), ["--v", "-1", "--D", "0.1"], "--v must be 0 or above"),
    (dict(v=1.0, D=0.1, k=-0.5), ["--k", "-0.5", "--D", "0.1"], "--k must be 0 or above"),
    (dict(v=1.0, D=0.1, length=0.0), ["--length", "0", "--D", "0.1"], "--length must be above 0"),
    (dict(v=math.nan, D=0.1), ["--v", "nan", "--D", "0.1"], '--v needs a number: "nan" is not a number'),
    (dict(v=1.0, D=0.1, inlet=-math.inf), ["--inlet", "-inf", "--D", "0.1"],
     '--inlet needs a number: "-inf" is not a number'),
    (dict(v=1.0, D=-0.1), None, "--D must be 0 or above"),
]


@pytest.mark.parametrize("keywords, options, message", VALUE_REFUSALS)
def test_refuses_a_value_in_ade1d_fits_words(keywords, options, message, tmp_path):
    with pytest.raises(ValueError) as refused:
        ade1d.exact(0.5, 1.0, **keywords)
    assert str(refused.value) == message
    if options:
        assert fit_refusal(options, tmp_path=tmp_path) == message


# The points, and the data row (t,x,c) and options that give ade1d-fit the same value.
POINT_REFUSALS = [
    ([0.5, 1.5], 1.0, {}, "1,1.5,0.5", [], "x[1]: the position 1.5 lies beyond the outlet at 1"),
    ([[0.1, -0.25]], 1.0, {}, "1,-0.25,0.5", [], "x[0, 1]: the position -0.25 is below 0"),
    (31.0, 1.0, dict(length=30.0), "1,31,0.5", ["--length", "30"], "x: the position 31 lies beyond the outlet at 30"),
    (0.5, [[0.0, 1.0], [2.0, -1.0]], {}, "-1,0.5,0.5", [], "t[1, 1]: the time -1 is below 0"),
    ([0.2, 0.4, math.nan], 1.0, {}, "1,nan,0.5", [], 'x[2]: "nan" is not a number'),
    (0.5, [math.inf], {}, "inf,0.5,0.5", [], 't[0]: "inf" is not a number'),
]


@pytest.mark.parametrize("x, t, keywords, row, options, message", POINT_REFUSALS)
def test_refuses_a_point_by_its_index_in_ade1d_fits_words(x, t, keywords, row, options, message, tmp_path):
    with pytest.raises(ValueError) as refused:
        ade1d.exact(x, t, v=1.0, D=0.1, **keywords)
    assert str(refused.value) == message
    fault = message.split(": ", 1)[1]
    assert fit_refusal(["--D", "0.1", *options], rows=f"t,x,c\n{row}\n", tmp_path=tmp_path) == fault


def test_shapes_that_do_not_broadcast_are_refused():
    with pytest.raises(ValueError, match="broadcast"):
        ade1d.exact([0.1, 0.2, 0.3], [0.1, 0.2], v=1.0, D=0.1)


def test_ctrl_c_stops_a_long_evaluation_with_keyboard_interrupt():
    # 10^8 points, seconds of work; the result's memory is reserved but only touched as it fills.
    x = np.linspace(0.0, 1.0, 10_000)
    t = np.linspace(0.01, 2.0, 10_000)[:, None]
    threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT)).start()
    started = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        ade1d.exact(x, t, v=1.0, D=0.1)
    assert time.monotonic() - started < 2.0
