// Fuzzes the sparse extent reader: header, embedded descriptor, grain
// directory and tables, stream footers, markers and compressed grains, all
// from one in-memory file. The disk is opened, read at its start, around its
// middle and at its end, written (new grains included), and read again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vixdisk/disk.h"
#include "tests/support/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvicel::vixdisk;
  MemoryFolder folder;
  folder.limitFileSize(8u << 20);  // room for one new grain of the largest size
  std::vector<std::byte> file(size);
  if (size > 0) std::memcpy(file.data(), data, size);
  // Without the magic the reader stops at once; spend the runs on the rest.
  if (size >= 4) std::memcpy(file.data(), "KDMV", 4);
  folder.put(u"f/disk.vmdk", std::move(file));

  auto opened = VirtualDisk::open(folder, u"f/disk.vmdk", false);
  if (!opened.status.ok()) return 0;
  VirtualDisk& disk = *opened.disk;
  const std::uint64_t capacity = disk.capacity();
  if (capacity == 0) __builtin_trap();

  std::vector<std::byte> buffer(64 * 512);
  const auto readAround = [&](std::uint64_t sector) {
    const std::uint64_t start = std::min(sector, capacity - 1);
    const std::uint64_t count = std::min<std::uint64_t>(64, capacity - start);
    (void)disk.read(start, count, buffer.data());
  };
  for (const std::uint64_t sector : {std::uint64_t{0}, std::uint64_t{64}, capacity / 2, capacity - 1}) {
    readAround(sector);
  }
  std::fill(buffer.begin(), buffer.end(), std::byte{0xA5});
  const std::uint64_t writeAt = capacity / 3;
  (void)disk.write(writeAt, std::min<std::uint64_t>(3, capacity - writeAt), buffer.data());
  readAround(writeAt);
  readAround(0);
  return 0;
}
