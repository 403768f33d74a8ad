#include "python/fit_keywords.h"

#include <charconv>

#include "cli/diagnostic.h"

namespace py = pybind11;

namespace ade1d {

namespace {

// The operand that stands for the data, which come as arrays instead of a file.
constexpr const char* DATA_OPERAND = "data";

// A number as parse_decimal reads it back to the same double: "2.5", "1e-05", "inf".
std::string number_text(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string scalar_text(const py::handle& value) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (PyBool_Check(value.ptr())) return value.cast<bool>() ? "true" : "false";
  if (PyIndex_Check(value.ptr())) return py::str(py::int_(py::reinterpret_borrow<py::object>(value)));
  if (PyFloat_Check(value.ptr()) || py::hasattr(value, "__float__")) return number_text(value.cast<double>());
  return py::str(value);
}

// An item of a list: a pair (or any sequence) joined by ":", anything else as a scalar.
std::string item_text(const py::handle& item) {
  if (py::isinstance<py::str>(item) || !py::isinstance<py::sequence>(item)) return scalar_text(item);
  std::string text;
  for (const py::handle part : item) text += (text.empty() ? "" : ":") + scalar_text(part);
  return text;
}

std::string value_text(const py::handle& value) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (py::hasattr(value, "__array__") && !py::isinstance<py::sequence>(value)) {
    const py::object a = py::module_::import("numpy").attr("asarray")(value);
    if (a.attr("ndim").cast<int>() == 0) return scalar_text(a.attr("item")());
    return value_text(a.attr("tolist")());
  }
  if (!py::isinstance<py::sequence>(value)) return scalar_text(value);
  std::string text;
  bool first = true;
  for (const py::handle item : value) {
    text += (first ? "" : ",") + item_text(item);
    first = false;
  }
  return text;
}

}  // namespace

std::vector<std::string> keyword_arguments(const py::dict& keywords) {
  std::vector<std::string> arguments;
  for (const auto& [key, value] : keywords) {
    std::string option = "--" + key.cast<std::string>();
    for (char& c : option) c = c == '_' ? '-' : c;
    if (value.is_none()) continue;
    if (PyBool_Check(value.ptr())) {
      if (value.cast<bool>()) arguments.push_back(option);
      continue;
    }
    arguments.push_back(option);
    arguments.push_back(value_text(value));
  }
  return arguments;
}

FitOptions parsed_fit_options(const std::vector<std::string>& arguments) {
  std::vector<std::string_view> args(arguments.begin(), arguments.end());
  args.push_back("--");
  args.push_back(DATA_OPERAND);
  FitOptions o;
  if (const Diagnostic fault = parse_fit_options(args, o); failed(fault)) throw py::value_error(fault.message);
  if (o.help || o.version) throw py::value_error("help and version are the program's: see help(ade1d.fit)");
  o.data.clear();
  return o;
}

FitSetup model_setup(const py::dict& keywords) {
  if (keywords.contains("fit")) throw py::value_error("ade1d.model fits nothing: give the parameters' values, as D=0.5");
  std::vector<std::string> arguments = keyword_arguments(keywords);
  // Fitting the initial value, which has no bound, takes the defaults of every other
  // parameter and lets the program check the values given.
  arguments.insert(arguments.begin(), {"--fit", "initial"});
  FitSetup s = parsed_fit_options(arguments).setup;
  s.fitted = {};
  if (!model_defined(s.model, s.values)) throw py::value_error("the model is not defined for these values");
  return s;
}

}  // namespace ade1d
