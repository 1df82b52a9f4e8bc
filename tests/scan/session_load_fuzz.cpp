// Any bytes as the part of a session file before its trailer, behind a
// trailer whose block table points into them: the load never reads outside
// the file, never crashes, and every list it keeps holds whole records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "filesystems/store/scan_entry_list.h"
#include "scan/session/session_file.h"
#include "tests/scan/session_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvicel;
  if (size < 8 * sizeof(SessionBlock)) return 0;
  // The input's head is the block table; the rest is the blocks' area.
  auto trailer = std::make_unique<SessionTrailer>();
  std::memcpy(trailer->blocks, data, sizeof trailer->blocks);
  trailer->magic = sessionMagic;
  trailer->version.set(sessionFormatVersion);
  std::vector<std::uint8_t> file(data + sizeof trailer->blocks, data + size);
  const auto* trailerBytes = reinterpret_cast<const std::uint8_t*>(trailer.get());
  file.insert(file.end(), trailerBytes, trailerBytes + sizeof *trailer);

  test::MemorySessionFile sessionFile(std::move(file));
  const SessionTrailerRead read = readSessionTrailer(sessionFile);
  if (!read.trailer || read.problem != SessionTrailerProblem::none) return 0;
  test::SessionLists session;
  ResultLists& lists = session.lists;
  if (!session.recreate()) return 0;
  AllocationMap map;
  if (map.allocate(64) != 1) return 0;
  test::SilentProgress progress;
  loadSessionBlocks(sessionFile, *read.trailer, lists, &map, progress);
  if (lists.entryList.length % scanEntrySize != 0 || lists.rawList.length % scanEntrySize != 0) std::abort();
  return 0;
}
