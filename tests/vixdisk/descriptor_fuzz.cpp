// Fuzzes the descriptor parser: any text must parse or fail cleanly, and a
// parse that succeeds must be self-consistent. The text is then opened as a
// disk beside two small flat files ("a", "b") and a base disk ("p.vmdk",
// CID 2a, over "a") that a delta may name as its parent, read and written,
// so that the extent layout and the parent chain built from hostile lines
// are exercised too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "vixdisk/descriptor.h"
#include "vixdisk/disk.h"
#include "tests/support/memory_files.h"

namespace {

using namespace orvicel::vixdisk;

void checkParse(std::string_view text) {
  const ParsedDescriptor parsed = parseDescriptor(text);
  if (!parsed.status.ok()) {
    if (!parsed.descriptor.extents.empty()) std::abort();
    return;
  }
  std::uint64_t total = 0;
  for (const ExtentLine& extent : parsed.descriptor.extents) {
    if (extent.sectors == 0 || extent.sectors > maxDiskSectors) std::abort();
    if (extent.kind != ExtentKind::zero && extent.fileName.empty()) std::abort();
    total += extent.sectors;
  }
  if (total != parsed.descriptor.totalSectors || total > maxDiskSectors) std::abort();
  if (parsed.descriptor.extents.size() > maxExtents) std::abort();
  // ffffffff means "no parent" and must never be taken for a parent's id.
  if (parsed.descriptor.parentContentId == 0xFFFFFFFFu) std::abort();
}

void exerciseDisk(const std::uint8_t* data, std::size_t size) {
  MemoryFolder folder;
  folder.limitFileSize(1u << 20);
  folder.put(u"f/disk.vmdk", std::vector<std::byte>(reinterpret_cast<const std::byte*>(data),
                                                    reinterpret_cast<const std::byte*>(data) + size));
  folder.put(u"f/a", std::vector<std::byte>(64 * 512, std::byte{0x61}));
  folder.put(u"f/b", std::vector<std::byte>(3 * 512, std::byte{0x62}));
  const std::string_view base = "CID=0000002a\ncreateType=\"monolithicFlat\"\nRW 64 FLAT \"a\" 0\n";
  folder.put(u"f/p.vmdk", std::vector<std::byte>(reinterpret_cast<const std::byte*>(base.data()),
                                                 reinterpret_cast<const std::byte*>(base.data()) + base.size()));
  auto opened = VirtualDisk::open(folder, u"f/disk.vmdk", false);
  if (!opened.status.ok()) return;
  VirtualDisk& disk = *opened.disk;
  const std::uint64_t capacity = disk.capacity();
  if (capacity == 0 || capacity > maxDiskSectors) std::abort();
  std::vector<std::byte> buffer(16 * 512);
  for (const std::uint64_t sector : {std::uint64_t{0}, capacity / 2, capacity - 1}) {
    const std::uint64_t count = std::min<std::uint64_t>(16, capacity - sector);
    (void)disk.read(sector, count, buffer.data());
    (void)disk.write(sector, count, buffer.data());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkParse(std::string_view(reinterpret_cast<const char*>(data), size));
  exerciseDisk(data, size);
  return 0;
}
