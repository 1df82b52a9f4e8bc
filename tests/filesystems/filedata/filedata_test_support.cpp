/*
 * Helpers for the file-data tests. fileBytes reads a whole host file, and straightRunFrom reads
 * consecutive clusters regardless of the FAT, to set against what chain-aware readers return.
 */
#include "tests/filesystems/filedata/filedata_test_support.h"

#include <fstream>
#include <iterator>

#include "core/ceil_div.h"
#include "disk/cluster_chain.h"

namespace orvicel::test {

std::vector<std::byte> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<std::byte>(chars[i]);
  return bytes;
}

std::vector<std::byte> straightRunFrom(const MountedVolume& volume, std::uint64_t first, std::uint64_t size) {
  // A size of 4608 with 1024-byte clusters reads 5 clusters (5120 bytes) and cuts them to 4608; a
  // size of 0 reads no clusters.
  const std::uint64_t clusters = ceilDiv(size, volume.bytesPerCluster);
  std::vector<std::byte> bytes(static_cast<std::size_t>(clusters * volume.bytesPerCluster));
  if (readClusters(volume, first, bytes, static_cast<std::uint32_t>(clusters)) != ReadOutcome::read) return {};
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

}  // namespace orvicel::test
