// Any bytes as the part of a session file before its trailer, behind a
// trailer whose block table lays its blocks one behind the other over
// them: the load never reads outside the file, never crashes, and every
// list it keeps holds whole records.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "filesystems/store/scan_entry_list.h"
#include "scan/session/session_file.h"
#include "tests/scan/session/session_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvicel;
  // The input's head is each block's length and stored bytes, in the
  // table's order; the rest is the blocks' area, handed out in the file's
  // order (a block gets at most what is left of it).
  constexpr std::size_t headBytes = sessionBlockCount * 8;
  if (size < headBytes) return 0;
  auto trailer = std::make_unique<SessionTrailer>();
  trailer->magic = sessionMagic;
  trailer->version.set(sessionFormatVersion);
  std::uint32_t end = 0;
  const auto areaBytes = static_cast<std::uint32_t>(std::min<std::size_t>(size - headBytes, UINT32_MAX));
  for (const SessionBlockId id : sessionBlocksInFileOrder) {
    SessionBlock& block = trailer->block(id);
    const std::uint8_t* fields = data + static_cast<std::size_t>(id) * 8;
    std::uint32_t length = 0;
    std::uint32_t stored = 0;
    std::memcpy(&length, fields, 4);
    std::memcpy(&stored, fields + 4, 4);
    stored = static_cast<std::uint32_t>(stored % (std::uint64_t{areaBytes} - end + 1));
    block.fileOffset.set(stored == 0 ? 0 : end);
    block.length.set(length);
    block.storedBytes.set(stored);
    end += stored;
  }
  std::vector<std::uint8_t> file(data + headBytes, data + headBytes + end);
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
