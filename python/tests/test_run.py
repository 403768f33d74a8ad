"""Runs from Python against the programs: ade1d-run's records and messages, ade1d-plot's
reading of outputs and parameter files, the solver's own floats, and runs that other threads
and Ctrl-C can reach."""
import glob
import os
import pickle
import re
import shutil
import signal
import subprocess
import threading
import time

import numpy as np
import pytest

import ade1d

EXAMPLES = sorted(glob.glob(os.path.join(os.environ["ADE1D_SOURCE_DIR"], "examples", "*.in")))
RUN = os.environ["ADE1D_RUN_BINARY"]
PLOT = os.environ["ADE1D_PLOT_BINARY"]

# A small run written for a file, for changes one value at a time.
SMALL = dict(c_inlet=1.0, c_initial=0.0, ir=11, dt=0.01, time_max=0.04, reaction_rate=0.0, dispersion=0.05,
             method_code=1, velocity=1.0, gcn_theta=0.5, print_increment=0.03, plot_increment=0.01, restricted=False)


def ade1d_run(folder, parameter_file):
    """ade1d-run on a parameter file in folder: its output file's bytes and its messages."""
    done = subprocess.run([RUN, "--no-progress", os.path.basename(parameter_file)], cwd=folder,
                          capture_output=True, text=True)
    output = os.path.splitext(parameter_file)[0] + ".out"
    records = open(output, "rb").read() if done.returncode == 0 else None
    return records, done.stderr.splitlines(), done.returncode


def long_run(steps):
    """A run of this many steps at 100 points, printing only its first and last block."""
    return ade1d.Parameters(ir=100, dt=2.0 ** -20, time_max=steps * 2.0 ** -20, reaction_rate=0.1, dispersion=0.01,
                            velocity=1.0, print_increment=10.0)


@pytest.mark.parametrize("example", EXAMPLES, ids=os.path.basename)
def test_records_and_messages_are_ade1d_runs(example, tmp_path):
    shutil.copy(example, tmp_path)
    records, messages, status = ade1d_run(tmp_path, str(tmp_path / os.path.basename(example)))
    assert status == 0
    result = ade1d.run(ade1d.Parameters.read(example))
    assert result.records.encode("ascii") == records
    assert result.status == 0
    # The messages name the parameter file "parameters"; the examples hold no empty lines,
    # so the line numbers are those of the file written from the values.
    name = os.path.basename(example) + ":"
    assert result.messages == ["parameters:" + m[len(name):] for m in messages]


@pytest.mark.parametrize("changes", [{}, dict(ir=25, restricted=True, time_max=0.2, print_increment=0.05),
                                     dict(ir=3, dt=0.1, time_max=0.3, dispersion=0.01, print_increment=0.1),
                                     dict(method_code=2, velocity=None, gcn_theta=None, time_max=0.5, dt=0.1),
                                     dict(gcn_theta=1.5)],
                         ids=["small", "restricted", "three points", "characteristic", "weight outside 0..1"])
def test_arrays_are_the_solvers_floats_behind_the_records(changes, tmp_path):
    result = ade1d.run(ade1d.Parameters(**{**SMALL, **changes}))
    p = result.parameters
    p.write(tmp_path / "run.in")
    assert result.records.encode("ascii") == ade1d_run(tmp_path, str(tmp_path / "run.in"))[0]
    (tmp_path / "run.out").write_bytes(result.records.encode("ascii"))
    printed = ade1d.read_output(tmp_path / "run.out")
    assert printed.complete
    assert result.profiles.dtype == result.times.dtype == result.x.dtype == np.float32
    assert result.profiles.shape == (len(printed.times), p.ir)
    np.testing.assert_array_equal(result.printed_points, printed.points)
    np.testing.assert_array_equal(result.steps, printed.steps)
    np.testing.assert_array_equal(result.x[printed.points - 1], printed.x.astype(np.float32))
    # The records print 3 significant digits of a time and 5 of a concentration.
    np.testing.assert_allclose(result.times, printed.times, rtol=5e-3)
    np.testing.assert_allclose(result.profiles[:, printed.points - 1], printed.profiles, rtol=5e-5, atol=1e-30)
    # The solver's own floats: a step's time is step * dt rounded once to single precision,
    # and the values hold digits the records do not show.
    np.testing.assert_array_equal(result.times, (result.steps * np.float64(p.dt)).astype(np.float32))
    assert np.any(result.profiles[:, printed.points - 1] != printed.profiles.astype(np.float32))


def value_fields(path):
    """Each line's value as the run reads it: the text before the first blank."""
    return [line.split()[0] if line.split() else "" for line in open(path)]


@pytest.mark.parametrize("example", EXAMPLES, ids=os.path.basename)
def test_parameters_round_trip_through_the_file(example, tmp_path):
    p = ade1d.Parameters.read(example)
    written = tmp_path / os.path.basename(example)
    p.write(written)
    assert ade1d.Parameters.read(written) == p
    assert eval(repr(p), {"ade1d": ade1d}) == p
    assert pickle.loads(pickle.dumps(p)) == p and hash(pickle.loads(pickle.dumps(p))) == hash(p)
    assert written.read_text() == p.text()
    # Line for line the example's values, reals as stored in single precision.
    for ours, theirs in zip(value_fields(written), value_fields(example), strict=True):
        if theirs.isalpha():
            assert ours == theirs.lower()
        else:
            assert np.float32(ours) == np.float32(theirs)
    # And the run makes the same records of it.
    shutil.copy(example, tmp_path / "original.in")
    assert ade1d_run(tmp_path, str(written))[0] == ade1d_run(tmp_path, str(tmp_path / "original.in"))[0]


def test_parameters_are_checked_again_when_replaced():
    p = ade1d.Parameters(**SMALL)
    assert p.replace(dispersion=0.02).dispersion == np.float32(0.02)
    assert p.replace(dispersion=0.02) != p
    characteristic = p.replace(method_code=2)
    assert characteristic.velocity == np.float32(characteristic.dx / characteristic.dt)
    assert characteristic.gcn_theta is None
    assert characteristic.replace(method_code=1, velocity=1.0) == p
    with pytest.raises(ValueError, match="^velocity: method 2 reads no velocity$"):
        p.replace(method_code=2, velocity=1.0)
    with pytest.raises(ValueError, match="^velocity: method 1 needs the velocity$"):
        characteristic.replace(method_code=1)


# A value refused in the constructor, in the words ade1d-run uses for it in a file.
@pytest.mark.parametrize("name, value, line", [("ir", 101, 3), ("ir", 1, 3), ("dt", 0.0, 4), ("dt", -1.0, 4),
                                               ("time_max", 1e10, 5), ("method_code", 3, 8)])
def test_a_refused_value_raises_ade1d_runs_message(name, value, line, tmp_path):
    values = {**SMALL, name: value, "dt": 1e-9} if name == "time_max" else {**SMALL, name: value}
    lines = [repr(values[n]) if not isinstance(values[n], bool) else "n" for n in SMALL]
    (tmp_path / "bad.in").write_text("\n".join(lines) + "\n")
    records, messages, status = ade1d_run(tmp_path, str(tmp_path / "bad.in"))
    assert status == 1
    prefix = f"bad.in:{line}: "
    assert messages[0].startswith(prefix)
    with pytest.raises(ValueError) as refused:
        ade1d.Parameters(**values)
    assert str(refused.value).split(": ", 1)[1] == messages[0][len(prefix):]
    assert str(refused.value).startswith(f"{name} = ")


@pytest.mark.parametrize("value, words", [(1e39, "is out of range for a single-precision real"),
                                          (float("nan"), "is not a real number")])
def test_a_real_no_parameter_file_holds_is_refused_in_the_readers_words(value, words):
    with pytest.raises(ValueError, match=re.escape(f"dt = {value:.9g} {words}")):
        ade1d.Parameters(**{**SMALL, "dt": value})


def ade1d_plot_message(*arguments, cwd):
    done = subprocess.run([PLOT, *arguments, "-o", "figure.svg"], cwd=cwd, capture_output=True, text=True)
    assert done.returncode == 2
    return done.stderr.strip().removeprefix("ade1d-plot: ")


def test_bad_files_raise_ade1d_plots_messages(tmp_path, monkeypatch):
    example = os.path.join(os.environ["ADE1D_SOURCE_DIR"], "examples", "sharp_front_cn")
    shutil.copy(example + ".out", tmp_path / "run.out")
    shutil.copy(example + ".in", tmp_path / "run.in")
    (tmp_path / "big.in").write_text((tmp_path / "run.in").read_text().replace("51 ", "101 ", 1))
    monkeypatch.chdir(tmp_path)
    cases = [
        (lambda: ade1d.read_output("missing.out"), FileNotFoundError, ("missing.out",)),
        (lambda: ade1d.read_output("run.in"), ValueError, ("run.in",)),
        (lambda: ade1d.Parameters.read("missing.in"), FileNotFoundError, ("run.out", "--params", "missing.in")),
        (lambda: ade1d.Parameters.read("big.in"), ValueError, ("run.out", "--params", "big.in")),
        (lambda: ade1d.Parameters.read("run.out"), ValueError, ("run.out", "--params", "run.out")),
    ]
    for call, error, arguments in cases:
        with pytest.raises(error) as raised:
            call()
        assert str(raised.value) == ade1d_plot_message(*arguments, cwd=tmp_path)
    with pytest.raises(IsADirectoryError, match="^folder: "):
        os.mkdir("folder")
        ade1d.Parameters(**SMALL).write("folder")


def test_a_run_past_the_records_limit_is_stopped_with_the_limit_named():
    # A block of 100 values after each of 300,000 steps: some 450 MB of records.
    p = ade1d.Parameters(ir=100, dt=2.0 ** -10, time_max=300000 * 2.0 ** -10, dispersion=0.01, velocity=1.0,
                         print_increment=0.0)
    with pytest.raises(ValueError, match="more than 256 MiB of records"):
        ade1d.run(p)


def children():
    """The processes this one has started and not yet waited for."""
    found = []
    for task in glob.glob(f"/proc/{os.getpid()}/task/*/children"):
        found += open(task).read().split()
    return found


def test_two_runs_in_two_threads_overlap_in_time():
    p = long_run(1_000_000)
    spans = []

    def timed_run():
        start = time.monotonic()
        ade1d.run(p)
        spans.append((start, time.monotonic()))

    threads = [threading.Thread(target=timed_run) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    (a_start, a_end), (b_start, b_end) = spans
    overlap = min(a_end, b_end) - max(a_start, b_start)
    # Run one after the other, they would not overlap at all.
    assert overlap > 0.5 * min(a_end - a_start, b_end - b_start)


def test_ctrl_c_ends_a_long_run_promptly_and_leaves_no_process():
    p = long_run(200_000_000)  # minutes of work
    sent, running = [], []

    def interrupt():
        time.sleep(0.5)
        running.extend(children())
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    threading.Thread(target=interrupt).start()
    with pytest.raises(KeyboardInterrupt):
        ade1d.run(p)
    assert time.monotonic() - sent[0] < 1.0
    assert len(running) == 1, "the run is a process of its own"
    assert children() == []
