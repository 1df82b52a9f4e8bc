/*
 * Shared helpers for the VMDK tests: finding and loading fixture files, turning paths into the
 * narrow strings the C API opens, and wrappers that initialise and connect the library and open
 * and close disks. They also provide checks that read a disk back and compare it with the raw
 * image. Build a VixSession before any OpenedVixDisk that uses its connection, and destroy it
 * after them, because its destructor disconnects and calls Exit. Failures are reported through
 * gtest expectations, not exceptions, so a helper keeps going or returns and leaves stopping to
 * the test.
 */
#include "tests/vixdisk/vmdk_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

#include "tests/support/test_paths.h"

namespace orvicel::test {

// Fixtures are read from the build tree's fixtures/vixdisk folder.
std::filesystem::path vmdkFixture(std::string_view name) { return buildPath("fixtures/vixdisk") / name; }

Bytes readFile(const std::filesystem::path& path) {
  // Opened at the end so tellg yields the size; the file is then rewound and read in one call.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return bytes;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string openPath(const std::filesystem::path& path) {
#ifdef _WIN32
  // On other systems the UTF-8 bytes are copied into std::string, because u8string holds char8_t
  // and does not convert on its own.
  return path.string();  // the ANSI code page; fixture paths are ASCII
#else
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#endif
}

vixdisk::MemoryFolder memoryFixtures(const std::vector<std::string>& names) {
  vixdisk::MemoryFolder folder;
  // Each file is keyed by memoryPath(name), the same key the tests use to find it.
  for (const std::string& name : names) folder.put(memoryPath(name), readFile(vmdkFixture(name)));
  return folder;
}

VixSession::VixSession() {
  // Init first, then Connect with zeroed parameters; the misuse test shows that a non-empty server
  // is refused.
  EXPECT_EQ(VixDiskLib_Init(1, 0, nullptr, nullptr, nullptr, nullptr), vixDiskOk);
  VixDiskConnectParams params{};
  EXPECT_EQ(VixDiskLib_Connect(&params, &connection_), vixDiskOk);
}

VixSession::~VixSession() {
  (void)VixDiskLib_Disconnect(connection_);
  VixDiskLib_Exit();
}

OpenedVixDisk::OpenedVixDisk(VixDiskConnection connection, const std::filesystem::path& path, std::uint32_t flags) {
  const VixDiskError error = VixDiskLib_Open(connection, openPath(path).c_str(), flags, &handle_);
  EXPECT_EQ(error, vixDiskOk) << path << ": " << vixDiskLastFailureDetail();
}

// Closes only a handle the open set.
OpenedVixDisk::~OpenedVixDisk() {
  if (handle_ != nullptr) {
    EXPECT_EQ(VixDiskLib_Close(handle_), vixDiskOk);
  }
}

Bytes readWholeDisk(VixDiskHandle disk, std::uint64_t capacity, std::uint64_t chunk) {
  // Each chunk is read into its slice of one buffer: capacity 1000 with chunk 333 reads 333, 333,
  // 333 and 1 sectors.
  Bytes bytes(static_cast<std::size_t>(capacity * 512));
  for (std::uint64_t sector = 0; sector < capacity; sector += chunk) {
    const std::uint64_t n = std::min(chunk, capacity - sector);
    const VixDiskError error =
        VixDiskLib_Read(disk, sector, n, reinterpret_cast<std::uint8_t*>(bytes.data() + sector * 512));
    if (error != vixDiskOk) {
      ADD_FAILURE() << "reading " << n << " sectors at " << sector << ": " << vixDiskErrorText(error) << ": "
                    << vixDiskLastFailureDetail();
      // Returns an empty buffer on the first failing read, so the caller's comparison also fails.
      return {};
    }
  }
  return bytes;
}

void expectRandomReadsMatch(VixDiskHandle disk, const Bytes& whole, std::uint32_t seed) {
  const std::uint64_t sectors = whole.size() / 512;
  std::mt19937 random(seed);
  Bytes buffer;
  for (int i = 0; i < 300; ++i) {
    const std::uint64_t start = random() % sectors;
    // The count runs from 1 to min(300, sectors − start), so a range never passes the end; start =
    // sectors − 1 gives a count of 1.
    const std::uint64_t count = 1 + random() % std::min<std::uint64_t>(300, sectors - start);
    // Prefilled with 0xEE so a read that reports success without writing the buffer is caught.
    buffer.assign(static_cast<std::size_t>(count * 512), std::byte{0xEE});
    ASSERT_EQ(VixDiskLib_Read(disk, start, count, reinterpret_cast<std::uint8_t*>(buffer.data())), vixDiskOk)
        << start << "+" << count << ": " << vixDiskLastFailureDetail();
    ASSERT_EQ(std::memcmp(buffer.data(), whole.data() + start * 512, buffer.size()), 0) << start << "+" << count;
  }
}

std::string firstDifference(const Bytes& actual, const Bytes& expected) {
  // The size check comes first, because std::mismatch needs expected to be at least as long as
  // actual.
  if (actual.size() != expected.size()) {
    return "sizes differ: " + std::to_string(actual.size()) + " vs " + std::to_string(expected.size());
  }
  const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin());
  if (mismatch.first == actual.end()) return "equal";
  // Reports the sector of the first differing byte, for example byte 1030 is sector 2.
  return "first difference in sector " + std::to_string((mismatch.first - actual.begin()) / 512);
}

}  // namespace orvicel::test
