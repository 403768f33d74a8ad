// A test-only program: performs the channel operations named by its arguments, in order.
#include "run/channels.h"

int main(int argc, char** argv) {
  set_command_line(argc, argv);
  stop_normal();
}
