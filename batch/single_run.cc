/*
 * Turns a plan into open channels and hands them to the run. The console and the parameter file
 * are opened before the destination is looked at, and the choice of destination reaches the run
 * only as a different out_unit.
 */
#include "batch/single_run.h"

#include "io/channel_text.h"
#include "io/channel_units.h"
#include "io/channels.h"
#include "io/run_channels.h"
#include "run/driver.h"

namespace ade1d {

void make_run(const RunPlan& plan) {
  start_run_without_dialog();
  open_channel(CONSOLE_IN, "con", OpenStatus::none);
  open_channel(CONSOLE_OUT, "con", OpenStatus::none);
  // Names from a command line are files as they stand: "con.in" is a parameter file here.
  const std::string& shown = plan.parameter_name.empty() ? plan.parameter_file : plan.parameter_name;
  open_file_channel(INPUT_FILE, plan.parameter_file, shown, OpenStatus::old_file);
  RunChannels channels;
  channels.in_unit = INPUT_FILE;
  channels.console_pauses = false;
  switch (plan.destination) {
    case Destination::console:
      channels.out_unit = CONSOLE_OUT;
      break;
    case Destination::printer:
      set_printer_turn(plan.printer_turn);
      open_channel(PRINTER, "PRN", OpenStatus::none);
      channels.out_unit = PRINTER;
      break;
    case Destination::file:
      open_file_channel(OUTPUT_FILE, plan.output_path, plan.output_name,
                        plan.output_opening == OutputOpening::created ? OpenStatus::new_file : OpenStatus::old_file);
      // Both existing and existing_cut open as old files, but only existing_cut is rewound; a
      // staged temporary, a device or a pipe is written from where its open leaves it.
      if (plan.output_opening == OutputOpening::existing_cut) rewind_channel(OUTPUT_FILE);
      channels.out_unit = OUTPUT_FILE;
      break;
  }
  run_on_channels(channels, plan.progress, escaped_text(shown), plan.counter);
}

}  // namespace ade1d
