// Shared pieces of the virtual-disk tests: where the extracted fixtures are,
// whole-file reads, and a library session for tests of the public calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/memory_files.h"
#include "vixdisk/vixdisk.h"

namespace orvicel::test {

using Bytes = std::vector<std::byte>;

// The sectors of the fixture set's pattern disk (pattern.raw), which its
// virtual disks hold.
inline constexpr std::uint64_t vmdkPatternSectors = 8195;

// A file of the fixture set (tests/vixdisk/fixtures/vmdk-fixtures.tar.xz),
// extracted into this build's folder.
std::filesystem::path vmdkFixture(std::string_view name);

Bytes readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const Bytes& bytes);

// The 8-bit path VixDiskLib_Open takes on this system.
std::string openPath(const std::filesystem::path& path);

// Fixture files loaded into memory as "d/<name>", for damage done on purpose.
vixdisk::MemoryFolder memoryFixtures(const std::vector<std::string>& names);
inline std::u16string memoryPath(std::string_view name) { return u"d/" + std::u16string(name.begin(), name.end()); }

// Init + Connect for the life of a test, Disconnect + Exit after it.
class VixSession {
 public:
  VixSession();
  ~VixSession();
  VixSession(const VixSession&) = delete;
  VixSession& operator=(const VixSession&) = delete;

  VixDiskConnection connection() const { return connection_; }

 private:
  VixDiskConnection connection_ = nullptr;
};

// A disk opened through VixDiskLib_Open for the life of the object, and
// closed (expecting success) with it. The handle is null when the open
// failed; the failure is recorded with the layer's detail.
class OpenedVixDisk {
 public:
  OpenedVixDisk(VixDiskConnection connection, const std::filesystem::path& path, std::uint32_t flags);
  ~OpenedVixDisk();
  OpenedVixDisk(const OpenedVixDisk&) = delete;
  OpenedVixDisk& operator=(const OpenedVixDisk&) = delete;

  VixDiskHandle handle() const { return handle_; }

 private:
  VixDiskHandle handle_ = nullptr;
};

// Reads the whole disk in pieces of `chunk` sectors; empty on failure.
Bytes readWholeDisk(VixDiskHandle disk, std::uint64_t capacity, std::uint64_t chunk);

// 300 reads of 1 to 300 sectors at random places, each compared with the
// same bytes of `whole` (the disk's expected content): jumping around
// defeats a cache that serves the wrong grain or table.
void expectRandomReadsMatch(VixDiskHandle disk, const Bytes& whole, std::uint32_t seed);

// The fixture's sector numbers are stamped into each data sector; this
// names the first sector where two images differ, for readable failures.
std::string firstDifference(const Bytes& actual, const Bytes& expected);

}  // namespace orvicel::test
