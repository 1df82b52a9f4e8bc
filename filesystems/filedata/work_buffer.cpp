#include "filesystems/filedata/work_buffer.h"

#include <limits>

namespace orvicel {
namespace {

// As many buffers as readers run at once in practice (the recovery, the
// listing's preview, a scan), kept for the next files. Never destroyed: a
// buffer let go while the program ends still finds it.
PagePool& pool() {
  static PagePool& shared = *new PagePool({.buffers = 8, .bytes = std::numeric_limits<std::size_t>::max()});
  return shared;
}

}  // namespace

WorkBuffer::WorkBuffer(std::size_t bytes) : pages_(pool(), bytes) {}

}  // namespace orvicel
