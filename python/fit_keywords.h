// The keywords of ade1d.fit and ade1d.model read as ade1d-fit's command line, so that every
// value is checked by the program's own rules and refused with its own message.
#pragma once
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "fit/fit_options.h"

namespace ade1d {

// The arguments ade1d-fit would get for the keywords, in their order. A keyword is the
// option's name with "_" for "-"; its value:
//   True            the flag: semi_infinite=True   --semi-infinite   (False, None: left out)
//   a number        its shortest decimal: R=2.5    --R 2.5
//   a string        as it is: model="nonequilibrium"   --model nonequilibrium
//   a sequence      its items joined by ",", an item that is a pair by ":":
//                   fit=["v", "D"]   --fit v,D;   inlet_history=[(0, 1), (5, 0)]   --inlet-history 0:1,5:0
std::vector<std::string> keyword_arguments(const pybind11::dict& keywords);

// Reads the arguments with parse_fit_options, with "data" standing for the data file the
// program would be given; throws ValueError with the program's message on a refusal. The
// options' data list is left empty.
FitOptions parsed_fit_options(const std::vector<std::string>& arguments);

// The model and the values the keywords give for ade1d.model: the model's options and its
// parameters' values, nothing fitted. ValueError as above, or where the values leave the
// model undefined.
FitSetup model_setup(const pybind11::dict& keywords);

}  // namespace ade1d
