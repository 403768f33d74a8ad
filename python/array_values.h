// What the module's array arguments share: any array-like read as C-ordered doubles, an
// element's index as Python writes it, and ade1d-fit's words for a value that is not a
// finite number, so that every refused value is named alike.
#pragma once
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

namespace ade1d {

using Doubles = pybind11::array_t<double, pybind11::array::c_style | pybind11::array::forcecast>;

// numpy.asarray(values, float): lists, NumPy arrays, pandas columns; TypeError or
// ValueError from NumPy when they are not numbers.
Doubles as_doubles(const pybind11::handle& values);

// The index of element i (in C order) of a as Python writes it: "[3]", "[1, 2]"; "" for a
// single value.
std::string index_text(const Doubles& a, pybind11::ssize_t i);

// ade1d-fit's words for a value that is not a finite number, as if read from its text
// "nan", "inf" or "-inf": "\"nan\" is not a number".
std::string non_number(double value);

}  // namespace ade1d
