// The one rule for the outputs of the companion programs: where a name leads, whether the
// output is staged beside that file and renamed onto it or written in place, and whether
// the target can take the output at all, known before anything is written.
//   name                         written
//   new.svg, or old.svg          to a temporary beside it, then renamed onto it; an existing
//                                file's permissions (and owner, where the system lets us) kept
//   link.svg -> figs/f.svg       the same for figs/f.svg: the link stays a link, its file
//                                gets the output; a dangling link makes the file it names
//   /dev/null, a FIFO, a tty     in place, as it comes: a device or pipe is never replaced
//   a folder                     refused: "figs: is a folder, not a file"
#pragma once
#include <sys/types.h>

#include <string>

#include "cli/diagnostic.h"

namespace ade1d {

struct OutputTarget {
  std::string name;         // as given, for messages
  std::string path;         // the file written: through symbolic links, the file they lead to
  bool in_place = false;    // a device or pipe: opened by name and written as the output comes
  bool folder = false;      // a folder: no output can take its place
  bool existing = false;    // an existing regular file, to be replaced
  int lookup_error = 0;     // the name cannot be looked up (a folder on the way unreadable)
  mode_t mode = 0;          // the permissions the output gets: an existing file's, else a new file's
  uid_t owner = 0;          // existing: its owner and group
  gid_t group = 0;
};

OutputTarget resolve_output(const std::string& name);

// The folder a path names its file in, and the file's last name:
//   "a/b.svg" -> "a", "b.svg"      "b.svg" -> ".", "b.svg"      "/b.svg" -> "/", "b.svg"
std::string folder_of(const std::string& path);
std::string last_name(const std::string& path);

// No fault when the target can take the output, else why not, the fault's file the name
// as given, formatted:
//   "figs: is a folder, not a file"
//   "no/f.svg: cannot be written: No such file or directory"   (its folder is missing)
//   "ro/f.svg: cannot be written: Permission denied"           (its folder takes no new file)
// A failure of the disk itself (full, gone) cannot be known here; it comes at the write.
Diagnostic output_refusal(const OutputTarget& target);

// The permissions a newly created file gets from the process's file mode mask.
mode_t new_file_mode();

// A new temporary file beside target.path, ".NAME.XXXXXX" (NAME cut where the whole would
// not fit in a file name), with the target's permissions and, for an existing file, its
// owner where possible; open for writing, its name in temporary. -1 with errno set when
// none can be made there, nothing of it left.
int make_staged_file(const OutputTarget& target, std::string& temporary);

// Renames the temporary onto path: over an existing file when replace is set, else only
// where nothing has that name (EEXIST then). 0 or the system's error; the temporary is
// left where it was on failure.
int rename_into_place(const std::string& temporary, const std::string& path, bool replace);

}  // namespace ade1d
