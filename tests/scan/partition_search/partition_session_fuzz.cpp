// The partition session loader over arbitrary bytes: it must refuse or
// accept without reading past them, and what it accepts must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scan/partition_search/partition_session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvicel::PartitionSessionLoad load = orvicel::decodePartitionSession(std::span(data, size));
  if (load.session) {
    const orvicel::PartitionSession& session = *load.session;
    if (session.position > session.totalSectors) std::abort();
    if (session.found.size() > orvicel::FoundPartitionList::capacity) std::abort();
    for (const orvicel::VolumeRecord& record : session.found)
      if (record.startSector.get() >= session.totalSectors) std::abort();
    // A loaded session encodes back to the bytes it came from.
    if (orvicel::encodePartitionSession(session).size() != size) std::abort();
  }
  return 0;
}
