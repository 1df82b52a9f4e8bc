// Saving and range reads over a hostile FAT: whatever the table and the
// entry say (loops, holes, values past the volume, sizes past the data),
// every walk ends, a saved buffer holds exactly the file's size, and a
// range never holds more than was asked for inside the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/fat/fat_chain_access.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/range_reader.h"
#include "tests/filesystems/filedata/fake_fat_volume.h"
#include "tests/filesystems/filedata/filedata_test_support.h"

namespace {

constexpr std::uint32_t clusters = 256;
constexpr std::uint32_t maxFileBytes = 64 * orvicel::test::fakeClusterBytes;
constexpr std::size_t headerBytes = 17;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::uint32_t u32At(const std::uint8_t* data) { return orvicel::loadLittleEndian<std::uint32_t>(data); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvicel;
  static test::FakeFatVolume volume(clusters);
  static test::TestSaving saving;
  if (size < headerBytes) return 0;
  for (std::uint32_t c = 0; c < clusters; ++c) {
    const std::size_t at = headerBytes + std::size_t{c} * 4;
    volume.setFat(c, at + 4 <= size ? u32At(data + at) : 0);
  }
  ScanEntry entry = test::fatFile(u32At(data + 1), u32At(data + 5) % (maxFileBytes + 1), (data[0] & 1) != 0);
  const std::uint64_t fileSize = entry.size.get();

  std::vector<std::byte> memory;
  ScanEntry saved = entry;
  const SaveOutcome outcome = fileSystemOf(orvicel::test::testDisk().volume).save(orvicel::test::testDisk().volume, saving.context(), std::nullopt, saved, &memory);
  // The whole file, or (its data ending with the volume) what there is of
  // it, and never more than the volume's data clusters hold.
  const bool whole = outcome.end == SaveEnd::complete;
  require((whole || outcome.end == SaveEnd::dataEnded) && memory.size() == outcome.bytesPassed);
  require(whole ? outcome.bytesPassed == fileSize : outcome.bytesPassed < fileSize);
  require(outcome.bytesPassed <= volumeDataBytes(orvicel::test::testDisk().volume));

  const std::uint64_t offset = u32At(data + 9) % (maxFileBytes + 1);
  const std::uint64_t length = u32At(data + 13) % (maxFileBytes + 1);
  const std::vector<std::byte> range = readChainFileRange(orvicel::test::testDisk().volume, orvicel::fatChainAccess(), entry, offset, length);
  require(range.size() <= length && (range.empty() || offset + range.size() <= fileSize));
  // Whatever a range holds is what saving the file gave at that place,
  // unless the chain broke (saving then read the file contiguously).
  if (!outcome.chainBroken && outcome.unreadableBytes == 0 && !range.empty() && offset + range.size() <= memory.size()) {
    require(std::memcmp(range.data(), memory.data() + offset, range.size()) == 0);
  }
  std::vector<std::byte> destination(static_cast<std::size_t>(length));
  require(fileSystemOf(orvicel::test::testDisk().volume).readRange(orvicel::test::testDisk().volume, saving.carved, entry, offset, destination) <= destination.size());
  return 0;
}
