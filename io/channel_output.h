// Buffered output to a descriptor: records are appended to pending and written out in
// large pieces; after a failed write the stream stays failed and writes nothing more.
#pragma once
#include <cstddef>
#include <string>

namespace ade1d {

// Pending output reaches the descriptor once it holds this many bytes.
constexpr std::size_t OUTPUT_FLUSH_SIZE = 1 << 16;

struct Output {
  int fd = -1;
  std::string pending;  // bytes not yet written; its storage is kept for the whole run
  int error = 0;        // errno of the write that failed, 0 while none has
};

// Gives the stream its descriptor and room for a full piece plus one record.
void start_output(Output& out, int fd);

// Writes every byte, retrying short and interrupted writes; false with error set otherwise.
bool write_all(int fd, const char* bytes, std::size_t size, int& error);

// Writes out what is pending; false when this or an earlier write failed.
bool flush(Output& out);

// Flushes once a full piece is pending; false when that write failed.
bool keep_up(Output& out);

}  // namespace ade1d
