// A program's description read from its own bytes as they lie on a FAT
// volume, through the file system's range reads: here scattered over
// clusters in another order, so the version resource is only found when
// the reads follow the chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/properties_windows/version_resource.h"
#include "filesystems/file_system/file_system.h"
#include "tests/filesystems/filedata/fake_fat_volume.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

TEST(ProgramOnVolume, ItsDescriptionIsReadAlongItsChain) {
  std::ifstream in(sourcePath("tests/fixtures/programs/two-tables64.exe"), std::ios::binary);
  const std::vector<char> program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(program.empty());
  FakeFatVolume volume;
  // Backwards over every other cluster from 90 down.
  std::vector<std::uint32_t> clusters;
  for (std::size_t placed = 0; placed < program.size(); placed += fakeClusterBytes) {
    clusters.push_back(static_cast<std::uint32_t>(90 - 2 * clusters.size()));
  }
  volume.chain(clusters);
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    const std::size_t from = i * fakeClusterBytes;
    const std::size_t count = std::min<std::size_t>(fakeClusterBytes, program.size() - from);
    std::transform(program.begin() + static_cast<std::ptrdiff_t>(from),
                   program.begin() + static_cast<std::ptrdiff_t>(from + count),
                   volume.disk->bytes.begin() + static_cast<std::ptrdiff_t>(std::size_t{clusters[i]} * fakeClusterBytes),
                   [](char c) { return static_cast<std::byte>(c); });
  }
  const ScanEntry entry = fatFile(clusters.front(), program.size());
  const FileSystem& fileSystem = fileSystemOf(testDisk().volume);
  CarvedFromEntrySector carved;

  const std::optional<VersionInfo> info = readProgramVersionInfo([&](std::uint64_t offset, std::span<std::byte> into) {
    return fileSystem.readRange(testDisk().volume, carved, entry, offset, into);
  });

  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, u"Beispiel Textverarbeitung");
  EXPECT_EQ(fileSystem.fragmentCount(testDisk().volume, entry), clusters.size());
}

}  // namespace
}  // namespace orvicel::test
