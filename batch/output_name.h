// The output file a parameter file's results go to by default: its name with the
// extension replaced by .out, in the same folder.
//   run.in        ->  run.out          runs/a.b.in  ->  runs/a.b.out
//   run           ->  run.out          v1.2/run     ->  v1.2/run.out
//   .in           ->  .in.out          run.         ->  run.out
#pragma once
#include <string>

namespace ade1d {

std::string default_output_name(const std::string& parameter_file);

}  // namespace ade1d
