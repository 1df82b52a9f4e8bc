/*
 * Builds Recycle Bin information-file bytes: a version byte, 64-bit little-endian values at 8 and
 * 16, then the UTF-16 path, which version 2 precedes with its length counting the terminator.
 */
#include "tests/app/recycle_bin/info_file_bytes.h"

#include "core/little_endian.h"

namespace orvicel::test {

std::vector<std::uint8_t> infoFileBytes(std::uint8_t version, std::uint64_t deletedAt, std::u16string_view path) {
  const std::size_t pathOffset = version < 2 ? 24 : 28;
  // Version 1 always fills its 520-byte path field.
  const std::size_t pathBytes = version < 2 ? 520 : (path.size() + 1) * 2;
  // Taking the larger size lets a version 1 path longer than its field be written whole; zero fill
  // ends every path.
  std::vector<std::uint8_t> bytes(pathOffset + std::max(pathBytes, (path.size() + 1) * 2));
  bytes[0] = version;
  storeLittleEndian<std::uint64_t>(bytes.data() + 8, 4096);
  storeLittleEndian<std::uint64_t>(bytes.data() + 16, deletedAt);
  if (version >= 2) storeLittleEndian<std::uint32_t>(bytes.data() + 24, static_cast<std::uint32_t>(path.size() + 1));
  for (std::size_t i = 0; i < path.size(); ++i) {
    storeLittleEndian<std::uint16_t>(bytes.data() + pathOffset + 2 * i, path[i]);
  }
  return bytes;
}

}  // namespace orvicel::test
