// Runs from Python: ade1d.Parameters, ade1d.run and its RunResult, ade1d.read_output and
// its OutputFile.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/diagnostic.h"
#include "cli/program_files.h"
#include "output/profile_records.h"
#include "plot/comparison.h"
#include "plot/output_reader.h"
#include "plot/params_reader.h"
#include "problem/derived.h"
#include "problem/report_records.h"
#include "python/bindings.h"
#include "python/interruptible.h"
#include "python/run_child.h"
#include "python/run_parameters.h"

namespace py = pybind11;

namespace ade1d {

namespace {

// A file that cannot be read or written: OSError, or the subclass its reason names, with
// the programs' own message ("run.out: cannot be read: No such file or directory").
[[noreturn]] void raise_file_fault(const Diagnostic& fault) {
  const std::string text = format_diagnostic(fault);
  // The reason is recovered from the end of the message: a text ending in strerror(ENOENT), "No
  // such file or directory", becomes FileNotFoundError. A text that ends in none of the reasons
  // tried below stays a plain OSError.
  const auto says = [&](int error) {
    const std::string why = std::strerror(error);
    return text.size() >= why.size() && text.compare(text.size() - why.size(), why.size(), why) == 0;
  };
  PyObject* type = PyExc_OSError;
  if (says(ENOENT)) type = PyExc_FileNotFoundError;
  else if (says(EACCES) || says(EPERM)) type = PyExc_PermissionError;
  else if (says(EISDIR) || text.ends_with("is a folder, not a file")) type = PyExc_IsADirectoryError;
  // error_already_set takes over the error pending in the interpreter, so the error has to be set
  // before it is thrown.
  PyErr_SetString(type, text.c_str());
  throw py::error_already_set();
}

// A file's fault of no line is the file's; one with a line is its content's.
[[noreturn]] void raise_read_fault(const Diagnostic& fault) {
  if (fault.line == 0) raise_file_fault(fault);
  throw py::value_error(format_diagnostic(fault));
}

// Hands a vector's storage to NumPy without copying the elements. The vector is moved to the heap,
// and the capsule, as the array's base, deletes it when the last array using it is gone. The
// product of the shape must equal the vector's size; nothing here checks it.
template <typename T>
py::array_t<T> owned_array(std::vector<T>&& values, std::vector<py::ssize_t> shape) {
  auto* held = new std::vector<T>(std::move(values));
  const py::capsule owner(held, [](void* v) { delete static_cast<std::vector<T>*>(v); });
  // The pointer is taken from the held vector, since values has been moved from and no longer owns
  // the elements.
  return py::array_t<T>(shape, held->data(), owner);
}

// ---- Parameters ----

RunValues taken(const GivenValues& given) {
  RunValues v;
  // The constructor, replace(), read() and from_text() all end here, so the same checks decide for
  // each of them. An empty refusal means that the values were accepted.
  if (const std::string refusal = take_values(given, v); !refusal.empty()) throw py::value_error(refusal);
  return v;
}

// An absent value becomes an empty GivenValue, the same state that replaced() stores for None.
GivenValue real_value(std::optional<double> value) { return value ? GivenValue{true, *value, 0} : GivenValue{}; }
GivenValue integer_value(int64_t value) { return {true, 0.0, value}; }

// Puts each argument in the slot of its ParameterId, in an array whose entries all start empty. A
// velocity, gcn_theta or plot_increment left at None therefore stays empty, and taken() settles
// what that means for the method chosen. The flag restricted travels as the integer 1 or 0.
RunValues make_parameters(double c_inlet, double c_initial, int64_t ir, double dt, double time_max,
                          double reaction_rate, double dispersion, int64_t method_code, std::optional<double> velocity,
                          std::optional<double> gcn_theta, double print_increment,
                          std::optional<double> plot_increment, bool restricted) {
  GivenValues given{};
  const auto set = [&](ParameterId id, GivenValue g) { given[static_cast<std::size_t>(id)] = g; };
  set(ParameterId::c_inlet, real_value(c_inlet));
  set(ParameterId::c_initial, real_value(c_initial));
  set(ParameterId::ir, integer_value(ir));
  set(ParameterId::dt, real_value(dt));
  set(ParameterId::time_max, real_value(time_max));
  set(ParameterId::reaction_rate, real_value(reaction_rate));
  set(ParameterId::dispersion, real_value(dispersion));
  set(ParameterId::method_code, integer_value(method_code));
  set(ParameterId::velocity, real_value(velocity));
  set(ParameterId::gcn_theta, real_value(gcn_theta));
  set(ParameterId::print_increment, real_value(print_increment));
  set(ParameterId::plot_increment, real_value(plot_increment));
  set(ParameterId::restricted_answer, integer_value(restricted ? 1 : 0));
  return taken(given);
}

// The value of a line as Python sees it; the weighting parameter of method 2 is None.
py::object line_value(const RunValues& v, const ParameterLine& line) {
  // Tested before the kind: gcn_theta is a real line like the others, and without this test method
  // 2 would show whatever number its field holds.
  if (line.id == ParameterId::gcn_theta && !line_present(line, v.p.method_code, false)) return py::none();
  switch (line.kind) {
    // line.real and line.integer are pointers to members, so the table's entry picks the field of
    // v.p to read. The flag restricted lies outside v.p and is read directly.
    case ValueKind::real: return py::float_(v.p.*line.real);
    case ValueKind::integer: return py::int_(v.p.*line.integer);
    case ValueKind::yes_no: return py::bool_(v.restricted);
  }
  return py::none();
}

// Keyword changes over the values of v; a change of method drops the lines the new
// method does not read, unless they are given.
RunValues replaced(const RunValues& v, const py::kwargs& changes) {
  // Works on a copy of the values in their given form: each keyword overwrites its slot, and the
  // whole set is checked again at the end. v itself is not changed, and a refusal leaves the
  // caller's object as it was.
  GivenValues given = given_values(v);
  for (const auto& [key, value] : changes) {
    const std::string name = py::str(key);
    const ParameterLine* line = nullptr;
    for (const ParameterLine& l : PARAMETER_FILE) {
      if (name == value_name(l.id)) line = &l;
    }
    // TypeError, as Python raises for a keyword that a function does not know.
    if (line == nullptr) throw py::type_error("replace() got an unexpected keyword argument '" + name + "'");
    GivenValue& g = given[static_cast<std::size_t>(line->id)];
    // A cast that fails is turned into a TypeError naming the keyword: replace(ir=2.5) gives "ir:
    // an integer is wanted, not 2.5", because pybind11 does not convert a float to an integer.
    try {
      // None empties the slot, as if the value had never been given; it is not an error of kind
      // here.
      if (value.is_none()) g = {};
      else if (line->kind == ValueKind::real) g = {true, value.cast<double>(), 0};
      else if (line->kind == ValueKind::integer) g = {true, 0.0, value.cast<int64_t>()};
      else g = {true, 0.0, value.cast<bool>() ? 1 : 0};
    } catch (const py::cast_error&) {
      const char* kind = line->kind == ValueKind::real      ? "a real number"
                         : line->kind == ValueKind::integer ? "an integer"
                                                            : "True or False";
      throw py::type_error(name + ": " + kind + " is wanted, not " + py::repr(value).cast<std::string>());
    }
    // The comparison is with the method of v, so naming the method it already has drops nothing. A
    // change, in either direction, empties velocity and gcn_theta.
    if (line->id == ParameterId::method_code && g.integer != v.p.method_code) {
      for (const ParameterId id : {ParameterId::velocity, ParameterId::gcn_theta}) {
        // Looks in changes and not in given, so the order of the keywords does not matter: a
        // velocity stored in an earlier turn of the loop is kept, and one still to come is stored
        // in its own turn.
        if (!changes.contains(value_name(id))) given[static_cast<std::size_t>(id)] = {};
      }
    }
  }
  return taken(given);
}

// Writes the values as a Python call with keywords. Lines the method does not have are left out,
// since their fields do not belong to the run.
std::string parameters_repr(const RunValues& v) {
  std::string text = "ade1d.Parameters(";
  for (const ParameterLine& line : PARAMETER_FILE) {
    if (!line_present(line, v.p.method_code, false)) continue;
    // The comma goes before every name but c_inlet, so c_inlet has to stay the first line of
    // PARAMETER_FILE and be present for each method.
    if (line.id != ParameterId::c_inlet) text += ", ";
    text += value_name(line.id);
    text += "=";
    // A yes_no line is spelled True or False, so that the text stays Python's own notation instead
    // of the parameter file's.
    text += line.kind == ValueKind::yes_no ? (v.restricted ? "True" : "False") : parameter_value_text(line, v.p, false);
  }
  return text + ")";
}

// A fault with a line number becomes ValueError and one without becomes OSError. What was read is
// then turned back into given values and passes taken(), so a file is held to the same checks as
// keywords.
RunValues read_parameters(const std::filesystem::path& path) {
  RunValues read;
  if (const Diagnostic fault = read_run_parameters_file(path.string(), read.p, read.restricted); failed(fault)) {
    raise_read_fault(fault);
  }
  return taken(given_values(read));
}

// There is no file behind the text, so every fault is a ValueError, even one without a line.
// Unpickling comes through here as well: whatever parameter_text writes must be accepted and give
// equal values back.
RunValues parameters_from_text(const std::string& text) {
  RunValues read;
  if (const Diagnostic fault = read_run_parameters(text, read.p, read.restricted); failed(fault)) {
    throw py::value_error(format_diagnostic(fault));
  }
  return taken(given_values(read));
}

// Works in two steps: the text is staged in the set, and only the commit puts it in place. A fault
// in staging raises before the commit is reached, and a fault in either step ends as OSError.
void write_parameters(const RunValues& v, const std::filesystem::path& path) {
  OutputSet set;
  if (const Diagnostic fault = stage_output(set, path.string(), parameter_text(v)); failed(fault)) {
    raise_file_fault(fault);
  }
  if (const Diagnostic fault = commit_outputs(set); failed(fault)) raise_file_fault(fault);
}

// Nothing bound here changes a Parameters in place: the properties are read-only, and replace()
// returns a new object. The hash below relies on this, since an object used as a dictionary key
// must keep its hash.
void add_parameters(py::module_& m) {
  py::class_<RunValues> parameters(m, "Parameters", R"(The values of one run of ade1d, by name, as the run stores them.

The names are those of the parameter file's lines, in its order: c_inlet, c_initial, ir
(grid points, 2..100), dt, time_max, reaction_rate, dispersion, method_code (1 Generalized
Crank-Nicolson, 2 Characteristic Averaging), velocity and gcn_theta (method 1 only: method
2 moves the flow dx / dt a step and has no weighting), print_increment, plot_increment
(shown in the report only; the printing increment when not given) and restricted (every
ir / 10-th point printed). Reals are stored in single precision, as the run reads them.
A value the run refuses raises ValueError with the run's message, for instance
"ir = 101: The number of grid points exceeds 100". Parameters are immutable: replace()
makes changed ones.)");
  parameters.def(py::init(&make_parameters), py::kw_only(), py::arg("c_inlet") = 1.0, py::arg("c_initial") = 0.0,
                 py::arg("ir"), py::arg("dt"), py::arg("time_max"), py::arg("reaction_rate") = 0.0,
                 py::arg("dispersion"), py::arg("method_code") = 1, py::arg("velocity") = py::none(),
                 py::arg("gcn_theta") = py::none(), py::arg("print_increment"), py::arg("plot_increment") = py::none(),
                 py::arg("restricted") = false,
                 "Checks and stores the values; gcn_theta defaults to 0.5 (Crank-Nicolson) for method 1.");
  for (const ParameterLine& line : PARAMETER_FILE) {
    const std::string doc = "The " + std::string(line.name) + (line.id == ParameterId::velocity
                                                                    ? " (method 2: dx / dt, the run's)."
                                                                    : line.id == ParameterId::gcn_theta
                                                                          ? " (None for method 2)."
                                                                          : ".");
    // The lambda outlives the loop and refers to the table's entry itself, so line has to stay a
    // reference in the loop; a copy would be gone after its turn. The string doc may end with the
    // turn, because pybind11 keeps its own copy.
    parameters.def_property_readonly(
        value_name(line.id), [&line](const RunValues& v) { return line_value(v, line); }, doc.c_str());
  }
  // dx is not a line of the parameter file, so the loop above does not provide it.
  parameters.def_property_readonly(
      "dx", [](const RunValues& v) { return v.p.dx; }, "The grid spacing 1 / (ir - 1), as the run stores it.");
  parameters.def_static("read", &read_parameters, py::arg("path"),
                        R"(Reads a parameter file written for results in a file, as ade1d-plot reads it.

OSError when the file cannot be read; ValueError naming the file and line for a value the
run would not read or would refuse, in ade1d-plot's words ("run.in:3: not an input parameter
file of ade1d: the number of grid points is not 2 to 100").)");
  parameters.def("write", &write_parameters, py::arg("path"),
                 R"(Writes the parameter file, one value a line, written beside the file and renamed onto
it, so no half-written file is ever left; OSError when it cannot be written.)");
  parameters.def("text", &parameter_text, "The parameter file's text, as write() writes it.");
  parameters.def("replace", &replaced, "A copy with the values given by keyword changed, checked again.");
  parameters.def("__eq__", [](const RunValues& a, const RunValues& b) { return same_values(a, b); }, py::is_operator());
  // Python requires equal objects to have equal hashes, so any two values that same_values calls
  // equal must also give the same parameter_text. A change to one of the two functions has to keep
  // this.
  parameters.def("__hash__", [](const RunValues& v) { return py::hash(py::str(parameter_text(v))); });
  parameters.def("__repr__", &parameters_repr);
  // Pickled as the parameter file's text, for a pool of processes.
  parameters.def_static("from_text", &parameters_from_text, py::arg("text"),
                        R"(Reads the text of a parameter file (as text() gives it), as read() reads a file;
ValueError naming the line for a value the run would not read or would refuse.)");
  // Pickled as the parameter file's text, for a pool of processes.
  parameters.def(py::pickle(&parameter_text, &parameters_from_text));
}

// ---- Runs ----

struct RunResult {
  RunValues parameters;
  // Arrays made by owned_array. Each keeps its own storage alive, so an array taken from the
  // result stays valid after the RunResult is gone.
  py::object times, steps, x, profiles, printed_points;
  py::object records;
  py::list messages;
  int status = 0;
};

// Splits at line feeds, strips one carriage return from each line's end and drops empty lines:
// "a\r\n\r\nb" gives "a" and "b". It makes Python strings, so it needs the interpreter's lock.
py::list message_lines(const std::string& messages) {
  py::list lines;
  std::size_t start = 0;
  while (start < messages.size()) {
    std::size_t end = messages.find('\n', start);
    if (end == std::string::npos) end = messages.size();
    std::string_view line(messages.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.append(py::str(line.data(), line.size()));
    // After a last line without a line feed, start becomes size + 1, which ends the loop.
    start = end + 1;
  }
  return lines;
}

// The form used in exception texts: the same lines with a line feed between them, none at the end
// and no carriage returns.
std::string joined(const std::string& messages) {
  std::string text;
  for (const py::handle line : message_lines(messages)) text += (text.empty() ? "" : "\n") + line.cast<std::string>();
  return text;
}

// A run that did not end normally: refused (nothing written, its messages naming the
// parameters' lines), stopped at the records' limit, or failed.
[[noreturn]] void raise_run_failure(const ChildRun& run) {
  // Asked first, because the exit status used further down has a meaning only for a process that
  // exited by itself.
  if (WIFSIGNALED(run.wait_status)) {
    const int signal_number = WTERMSIG(run.wait_status);
    throw std::runtime_error("the run was ended by signal " + std::to_string(signal_number) + " (" +
                             strsignal(signal_number) + ")");
  }
  if (run.records_cut || run.copy_cut) {
    // The shift turns bytes into MiB: 268435456 >> 20 is 256.
    throw py::value_error("the run writes more than " + std::to_string(MAX_RUN_RECORDS >> 20) +
                          " MiB of records, the most ade1d.run holds: print less often (a larger print_increment), "
                          "restrict the printing, or run it with ade1d-run into a file");
  }
  const std::string text = joined(run.messages);
  // Both conditions are needed for a refusal: no record was written, and the messages open with
  // the name the parameter text has in them. A run that had already written records, or that
  // failed with another message, goes on to the RuntimeError below.
  if (run.records.empty() && run.messages.starts_with("parameters:")) throw py::value_error(text);
  throw std::runtime_error("the run failed (exit status " + std::to_string(WEXITSTATUS(run.wait_status)) +
                           "): " + text);
}

// Moves the child's buffers into NumPy arrays, so run is used up afterwards. It creates Python
// objects and must be called with the lock held, as it is once run_interruptibly has returned.
RunResult make_result(const RunValues& v, ChildRun&& run) {
  RunResult r;
  r.parameters = v;
  // Taken before run.times is moved from; after the move its size could no longer be relied on.
  const auto blocks = static_cast<py::ssize_t>(run.times.size());
  const int32_t ir = v.p.ir;
  r.times = owned_array(std::move(run.times), {blocks});
  r.steps = owned_array(std::move(run.steps), {blocks});
  // One row a block, so run.values must hold blocks * ir numbers, block after block: 3 blocks of
  // 11 points need 33.
  r.profiles = owned_array(std::move(run.values), {blocks, ir});
  std::vector<float> x;
  // Points count from 1, and each position is narrowed to float to match the other arrays of the
  // result.
  for (int32_t point = 1; point <= ir; ++point) x.push_back(static_cast<float>(grid_position(point, v.p.dx)));
  r.x = owned_array(std::move(x), {ir});
  const int32_t count = printed_point_count(ir, v.p.print_stride);
  std::vector<int32_t> printed;
  // With a stride of 2 and a count of 11 the points are 1, 3, 5 and so on to 21.
  for (int32_t k = 0; k < count; ++k) printed.push_back(1 + k * v.p.print_stride);
  r.printed_points = owned_array(std::move(printed), {count});
  r.records = py::str(run.records);
  r.messages = message_lines(run.messages);
  r.status = WEXITSTATUS(run.wait_status);
  return r;
}

// Writes the parameters as text, runs them in a child process without the lock and judges the end
// once the lock is held again. On Ctrl-C run_interruptibly throws, so nothing after that call is
// reached.
RunResult run_parameters(const RunValues& v) {
  const std::string text = parameter_text(v);
  ChildRun run;
  // The lambda runs without the lock and so may use only C++ values: the text made beforehand, v.p
  // and run.
  run_interruptibly([&](const std::atomic<bool>& stop) { run = run_in_child(text, v.p, stop); });
  // Handled before wait_status is looked at: a failure text tells that the run itself could not be
  // made, which is not an end of the run.
  if (!run.failure.empty()) {
    PyErr_SetString(PyExc_OSError, ("ade1d.run: " + run.failure).c_str());
    throw py::error_already_set();
  }
  // WEXITSTATUS is asked only of a child that exited. raise_run_failure does not return, so
  // make_result sees only runs that ended with status 0.
  if (!WIFEXITED(run.wait_status) || WEXITSTATUS(run.wait_status) != 0) raise_run_failure(run);
  return make_result(v, std::move(run));
}

// No constructor is bound, so Python gets a RunResult only from run().
void add_runs(py::module_& m) {
  py::class_<RunResult>(m, "RunResult", R"(What a run of ade1d gave: the solver's own single-precision values
at each printed block, and the records as ade1d writes them to an output file.)")
      .def_readonly("parameters", &RunResult::parameters, "The Parameters of the run.")
      .def_readonly("times", &RunResult::times, "float32, one a block: the time of the block's step.")
      .def_readonly("steps", &RunResult::steps, "int32, one a block: its step count.")
      .def_readonly("x", &RunResult::x, "float32, one a grid point: (I - 1) * dx.")
      .def_readonly("profiles", &RunResult::profiles,
                    "float32, a row a block, a column a grid point: every point's concentration, printed or not.")
      .def_readonly("printed_points", &RunResult::printed_points,
                    "int32: the grid points (from 1) whose values the records print.")
      .def_readonly("records", &RunResult::records,
                    "str: the output file, byte for byte what ade1d-run writes (CR LF line ends).")
      .def_readonly("messages", &RunResult::messages,
                    "list of str: the run's lines on standard error, as ade1d-run writes them for a parameter file "
                    "named 'parameters' (warnings: \"parameters:10: Warning the problem is unstable\").")
      .def_readonly("status", &RunResult::status, "The run's exit status: 0, as every other end raises.")
      .def("__repr__", [](const RunResult& r) {
        // times has one entry a block, so its length is the number of blocks.
        return "<ade1d.RunResult: " + std::to_string(py::len(r.times)) + " blocks of " +
               std::to_string(r.parameters.p.ir) + " points>";
      });
  m.def("run", &run_parameters, py::arg("parameters"),
        R"(Runs the parameters as ade1d-run runs their parameter file with the results in a file.

The run is made in a process of its own, with no file on disk and no program started, and
without the interpreter's lock: other threads go on meanwhile, and Ctrl-C ends the run and
raises KeyboardInterrupt. Returns a RunResult. A refused run raises ValueError with its
messages; a run whose records pass 256 MiB is stopped there and raises ValueError; a run
that fails otherwise (ended by a signal, out of memory) raises RuntimeError, one that
cannot be started OSError.)");
}

// ---- Output files ----

struct OutputFile {
  std::string name;
  // times, steps and the rows of profiles share one length, the blocks; x, points and the columns
  // of profiles share the other, the printed points.
  py::object times, steps, x, points, profiles;
  py::dict report;
  bool gcn_message = false, restricted = false, complete = true;
};

// The report's lines by the names of the values they show.
constexpr std::array<const char*, REPORT_LINES> REPORT_NAMES = {
    "c_inlet", "c_initial",  "dx",       "ir",  "dt", "time_max", "reaction_rate", "dispersion", "velocity",
    "print_increment", "plot_increment", "peclet_number"};

// Reads the file into plain C++ values first and builds the Python objects afterwards, copying
// what it needs, so the OutputFile keeps no tie to the reader's data or to the file.
OutputFile read_output(const std::filesystem::path& path) {
  RunOutput out;
  Diagnostic fault;
  {
    // Reading touches only path, out and fault, so other threads may run meanwhile. The fault is
    // kept and raised after the block, because setting a Python error needs the lock.
    const py::gil_scoped_release unlocked;
    fault = read_run_output_file(path.string(), out);
  }
  if (failed(fault)) raise_read_fault(fault);
  // Only the steps and the positions are taken from c; times, values and points come from out
  // itself.
  const Comparison c = compare_without_parameters(out);
  OutputFile f;
  f.name = path.string();
  const auto blocks = static_cast<py::ssize_t>(out.blocks.size());
  const auto count = static_cast<py::ssize_t>(out.points.size());
  std::vector<double> times, values;
  for (const ProfileBlock& block : out.blocks) {
    times.push_back(block.printed_time);
    // Blocks are laid end to end, so row b starts at b * count. Each block must hold exactly count
    // values for the shape given below.
    values.insert(values.end(), block.values.begin(), block.values.end());
  }
  f.times = owned_array(std::move(times), {blocks});
  // owned_array takes over the vector it is given, and c is const, so a copy is handed over.
  f.steps = owned_array(std::vector<int32_t>(c.steps), {blocks});
  f.x = owned_array(std::vector<double>(c.x), {count});
  f.points = owned_array(std::vector<int32_t>(out.points), {count});
  f.profiles = owned_array(std::move(values), {blocks, count});
  // The index picks both the name and the report's field, so REPORT_NAMES must keep the order of
  // the report's lines.
  for (std::size_t i = 0; i < REPORT_NAMES.size(); ++i) {
    // ir is a count that out holds as an integer, so it enters the dict as an int, while the other
    // lines enter as floats.
    if (static_cast<int>(i) == REPORT_IR_LINE) {
      f.report[REPORT_NAMES[i]] = out.ir;
      continue;
    }
    double value = 0.0;
    read_printed_real(out.report_fields[i], value);
    f.report[REPORT_NAMES[i]] = value;
  }
  f.gcn_message = out.gcn_message;
  f.restricted = out.restricted;
  f.complete = out.complete;
  return f;
}

// As with RunResult, no constructor is bound: an OutputFile comes only from read_output().
void add_output_files(py::module_& m) {
  py::class_<OutputFile>(m, "OutputFile", R"(An output file of ade1d as ade1d-plot reads it: the printed values,
to the records' five significant digits.)")
      .def_readonly("name", &OutputFile::name, "The file's name, as given.")
      .def_readonly("times", &OutputFile::times, "float64, one a block: the time as printed.")
      .def_readonly("steps", &OutputFile::steps, "int32, one a block: the step count as printed; -1 for asterisks.")
      .def_readonly("x", &OutputFile::x, "float64, one a printed point: (I - 1) * dx.")
      .def_readonly("points", &OutputFile::points, "int32, one a printed point: its grid point I, from 1.")
      .def_readonly("profiles", &OutputFile::profiles,
                    "float64, a row a block, a column a printed point; NaN where the field shows NaN, Inf or "
                    "asterisks.")
      .def_readonly("report", &OutputFile::report,
                    "dict: the parameter report's values by name (c_inlet, ..., dx, ir, ..., peclet_number), as "
                    "printed.")
      .def_readonly("gcn_message", &OutputFile::gcn_message, "The GCN-parameter message came first.")
      .def_readonly("restricted", &OutputFile::restricted, "The restricted-printing notice came before the report.")
      .def_readonly("complete", &OutputFile::complete,
                    "The final message ends the file; False for a run stopped or still running, read up to its last "
                    "complete block.")
      .def("__repr__", [](const OutputFile& f) {
        // repr quotes and escapes the name as Python does, so unusual characters in a path stay
        // readable.
        return "<ade1d.OutputFile " + py::repr(py::str(f.name)).cast<std::string>() + ": " +
               std::to_string(py::len(f.times)) + " blocks>";
      });
  m.def("read_output", &read_output, py::arg("path"),
        R"(Reads an output file of ade1d as ade1d-plot reads it. OSError when it cannot be read,
ValueError naming the file and line when it is not an output of ade1d
("run.out:7: not an output file of ade1d: ...").)");
}

}  // namespace

// Parameters is registered first: pybind11 writes a function's signature when it is defined, and a
// type not yet registered would show there under its C++ name, as in the signature of run().
void add_run_binding(py::module_& m) {
  add_parameters(m);
  add_runs(m);
  add_output_files(m);
}

}  // namespace ade1d
