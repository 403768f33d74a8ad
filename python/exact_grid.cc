#include "python/exact_grid.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "python/array_values.h"
#include "python/interruptible.h"

namespace py = pybind11;

namespace ade1d {

namespace {

// A point takes 0.1 to 0.3 us (the series' sines and exponentials, erfc and erfcx in the
// images). Below PARALLEL_POINTS (6 to 20 ms of work) the points are done at once in the
// calling thread: on a loaded machine a second thread may start too late to take a share.
// Above it a thread a core, up to MOST_THREADS (beyond, a million points gain less than the
// threads' start costs), share the points in chunks of CHUNK, looking at the stop flag
// between chunks (about 1 ms apart).
constexpr py::ssize_t PARALLEL_POINTS = py::ssize_t{1} << 16;
constexpr unsigned MOST_THREADS = 8;
constexpr py::ssize_t CHUNK = 4096;

// The shortest decimal that reads back as v, as ade1d-fit names a value of its data.
std::string number_text(double v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// What is wrong with a position, or "".
std::string position_refusal(const ScaledColumn& column, double x) {
  if (!std::isfinite(x)) return non_number(x);
  if (x < 0.0) return "the position " + number_text(x) + " is below 0";
  if (!column.semi_infinite && x > column.length) {
    return "the position " + number_text(x) + " lies beyond the outlet at " + number_text(column.length);
  }
  if (!std::isfinite(x / column.length)) {
    return "the position " + number_text(x) + " over --length " + number_text(column.length) +
           " is out of the range of numbers";
  }
  return "";
}

std::string time_refusal(double t) {
  if (!std::isfinite(t)) return non_number(t);
  return t < 0.0 ? "the time " + number_text(t) + " is below 0" : "";
}

void check_points(const Doubles& x, const Doubles& t, const ScaledColumn& column) {
  for (py::ssize_t i = 0; i < x.size(); ++i) {
    const std::string fault = position_refusal(column, x.data()[i]);
    if (!fault.empty()) throw py::value_error("x" + index_text(x, i) + ": " + fault);
  }
  for (py::ssize_t i = 0; i < t.size(); ++i) {
    const std::string fault = time_refusal(t.data()[i]);
    if (!fault.empty()) throw py::value_error("t" + index_text(t, i) + ": " + fault);
  }
}

// The broadcast shape and, along each of its axes, how far x's and t's elements move for one
// step: 0 along an axis an array lacks or has once.
struct Grid {
  std::vector<py::ssize_t> shape;
  std::vector<py::ssize_t> x_step;
  std::vector<py::ssize_t> t_step;
  py::ssize_t size = 1;
};

std::vector<py::ssize_t> steps_of(const Doubles& a, std::size_t axes) {
  std::vector<py::ssize_t> steps(axes, 0);
  py::ssize_t stride = 1;
  for (py::ssize_t j = a.ndim(); j-- > 0;) {
    if (a.shape(j) != 1) steps[axes - static_cast<std::size_t>(a.ndim() - j)] = stride;
    stride *= a.shape(j);
  }
  return steps;
}

py::tuple shape_of(const Doubles& a) {
  py::tuple shape(a.ndim());
  for (py::ssize_t d = 0; d < a.ndim(); ++d) shape[static_cast<std::size_t>(d)] = py::int_(a.shape(d));
  return shape;
}

// NumPy's own rules, and its message where the shapes do not broadcast.
Grid broadcast_grid(const Doubles& x, const Doubles& t) {
  Grid g;
  const py::tuple shape = py::module_::import("numpy").attr("broadcast_shapes")(shape_of(x), shape_of(t));
  for (const py::handle extent : shape) g.shape.push_back(extent.cast<py::ssize_t>());
  for (const py::ssize_t extent : g.shape) g.size *= extent;
  g.x_step = steps_of(x, g.shape.size());
  g.t_step = steps_of(t, g.shape.size());
  return g;
}

// A place in the grid, in C order, with the offsets of its x and t.
struct Cursor {
  std::vector<py::ssize_t> index;
  py::ssize_t x = 0;
  py::ssize_t t = 0;
};

Cursor cursor_at(const Grid& g, py::ssize_t flat) {
  Cursor c{std::vector<py::ssize_t>(g.shape.size())};
  for (std::size_t d = g.shape.size(); d-- > 0;) {
    c.index[d] = flat % g.shape[d];
    flat /= g.shape[d];
    c.x += c.index[d] * g.x_step[d];
    c.t += c.index[d] * g.t_step[d];
  }
  return c;
}

void advance(const Grid& g, Cursor& c) {
  for (std::size_t d = g.shape.size(); d-- > 0;) {
    c.x += g.x_step[d];
    c.t += g.t_step[d];
    if (++c.index[d] < g.shape[d]) return;
    c.x -= g.x_step[d] * g.shape[d];
    c.t -= g.t_step[d] * g.shape[d];
    c.index[d] = 0;
  }
}

struct Evaluation {
  const ScaledColumn& column;
  const PreparedSolution& solution;
  const Grid& grid;
  const double* x;
  const double* t;
  double* c;
};

// The points begin to end of the grid, in C order.
void evaluate(const Evaluation& e, py::ssize_t begin, py::ssize_t end) {
  Cursor at = cursor_at(e.grid, begin);
  for (py::ssize_t i = begin; i < end; ++i, advance(e.grid, at)) {
    const double x = e.x[at.x] / e.column.length, t = e.t[at.t];
    e.c[i] = e.column.semi_infinite ? prepared_semi_infinite_concentration(e.solution, x, t)
                                    : prepared_concentration(e.solution, x, t);
  }
}

// Every point; from PARALLEL_POINTS on in up to MOST_THREADS threads, which take the next
// CHUNK points in turn until none are left: the cost of a point varies with its form (the
// images early, the series late), and equal halves of a grid in time would not be equal work.
void evaluate_all(const Evaluation& e, const std::atomic<bool>& stop) {
  const unsigned threads =
      e.grid.size < PARALLEL_POINTS ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, MOST_THREADS);
  std::atomic<py::ssize_t> next{0};
  const auto take_chunks = [&] {
    for (py::ssize_t begin = next.fetch_add(CHUNK); begin < e.grid.size && !stop.load(std::memory_order_relaxed);
         begin = next.fetch_add(CHUNK)) {
      evaluate(e, begin, std::min(e.grid.size, begin + CHUNK));
    }
  };
  std::vector<std::thread> others;
  for (unsigned i = 1; i < threads; ++i) others.emplace_back(take_chunks);
  take_chunks();
  for (std::thread& other : others) other.join();
}

}  // namespace

py::object exact_on_grid(const ScaledColumn& column, const py::handle& x_values, const py::handle& t_values) {
  const Doubles x = as_doubles(x_values), t = as_doubles(t_values);
  const Grid grid = broadcast_grid(x, t);
  check_points(x, t, column);
  Doubles c(grid.shape);
  if (grid.size > 0) {
    const auto work = [&](const std::atomic<bool>& stop) {
      const PreparedSolution solution = prepare_solution(column.unit);
      evaluate_all({column, solution, grid, x.data(), t.data(), c.mutable_data()}, stop);
    };
    if (grid.size >= PARALLEL_POINTS) {
      run_interruptibly(work);
    } else {
      const py::gil_scoped_release unlocked;
      work(std::atomic<bool>{false});
    }
  }
  if (grid.shape.empty()) return py::float_(c.data()[0]);
  return c;
}

}  // namespace ade1d
