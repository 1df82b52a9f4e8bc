// Delta disks (snapshots) read through their chain of parents: the deltas
// qemu-img and qemu-io made over the MBR disk's VMDKs must read as the raw
// disks qemu-img converts them to, and every broken chain (a parent missing,
// changed, looping back, too deep, or named by a path that is no plain file)
// must be refused when it is opened, never read as if it had no parent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/sha256.h"
#include "tests/support/test_paths.h"
#include "tests/vixdisk/vmdk_test_support.h"
#include "vixdisk/disk.h"
#include "vixdisk/vixdisk.h"

namespace orvicel::test {
namespace {

using vixdisk::MemoryFolder;
using vixdisk::VirtualDisk;

constexpr std::uint64_t diskSectors = 24576;  // the MBR disk: 12 MiB

struct Delta {
  const char* descriptor;
  std::int32_t links;
  const char* parentHint;
};

void PrintTo(const Delta& delta, std::ostream* out) { *out << delta.descriptor; }

struct RawTruth {
  std::uint64_t bytes = 0;
  std::string sha256;
};

// The row of mbr-disk-snapshots.vmdk.truth.tsv (make-vmdk-snapshots.sh)
// whose descriptor column names this delta.
RawTruth truthOf(std::string_view descriptor) {
  std::ifstream in(sourcePath("tests/fixtures/mbr-disk-snapshots.vmdk.truth.tsv"));
  EXPECT_TRUE(in.good()) << "missing the snapshots' truth list";
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    std::string subformat, name, files, source;
    RawTruth truth;
    if (std::getline(row, subformat, '\t') && std::getline(row, name, '\t') && name == descriptor &&
        std::getline(row, files, '\t') && std::getline(row, source, '\t') && row >> truth.bytes >> truth.sha256) {
      return truth;
    }
  }
  ADD_FAILURE() << "no truth row for " << descriptor;
  return {};
}

std::filesystem::path diskFixture(std::string_view name) { return buildPath("fixtures/" + std::string(name)); }

class EveryDelta : public ::testing::TestWithParam<Delta> {
 protected:
  void SetUp() override { ASSERT_NE(disk_, nullptr); }

  RawTruth truth_ = truthOf(GetParam().descriptor);
  VixSession session_;
  OpenedVixDisk opened_{session_.connection(), diskFixture(GetParam().descriptor), vixDiskOpenReadOnly};
  VixDiskHandle disk_ = opened_.handle();
};

INSTANTIATE_TEST_SUITE_P(Snapshots, EveryDelta,
                         ::testing::Values(Delta{"mbr-disk-snapshot1.vmdk", 2, "mbr-disk-monolithicSparse.vmdk"},
                                           Delta{"mbr-disk-snapshot2.vmdk", 3, "mbr-disk-snapshot1.vmdk"},
                                           Delta{"mbr-disk-snapshot-stream.vmdk", 2, "mbr-disk-streamOptimized.vmdk"}),
                         [](const auto& param) {
                           std::string name = param.param.descriptor;
                           name = name.substr(std::strlen("mbr-disk-"));
                           name = name.substr(0, name.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST_P(EveryDelta, InfoNamesTheChain) {
  VixDiskInfo* info = nullptr;
  ASSERT_EQ(VixDiskLib_GetInfo(disk_, &info), vixDiskOk);
  EXPECT_EQ(info->capacity * 512, truth_.bytes);
  EXPECT_EQ(info->linkCount, GetParam().links);
  ASSERT_NE(info->parentHint, nullptr);
  EXPECT_STREQ(info->parentHint, GetParam().parentHint);
  VixDiskLib_FreeInfo(info);
}

// Pieces that cross grain (128 sectors) boundaries at every phase, so a
// read mixes grains of the delta, of its parents and zeroed ones.
TEST_P(EveryDelta, ReadsAsTheRawDiskQemuMakesOfIt) {
  for (const std::uint64_t chunk : {std::uint64_t{1000}, std::uint64_t{129}, diskSectors}) {
    SCOPED_TRACE("pieces of " + std::to_string(chunk) + " sectors");
    const Bytes read = readWholeDisk(disk_, diskSectors, chunk);
    ASSERT_EQ(read.size(), truth_.bytes);
    EXPECT_EQ(sha256Hex(read), truth_.sha256);
  }
}

// Jumping around defeats a cache that keeps a grain or table of the wrong
// disk of the chain.
TEST_P(EveryDelta, RandomReadsAgreeWithTheWholeDisk) {
  const Bytes whole = readWholeDisk(disk_, diskSectors, diskSectors);
  ASSERT_EQ(sha256Hex(whole), truth_.sha256);
  expectRandomReadsMatch(disk_, whole, 20261215);
}

TEST(VmdkChain, ABaseDiskNamesNoParent) {
  VixSession session;
  const OpenedVixDisk disk(session.connection(), diskFixture("mbr-disk-monolithicSparse.vmdk"), vixDiskOpenReadOnly);
  ASSERT_NE(disk.handle(), nullptr);
  VixDiskInfo* info = nullptr;
  ASSERT_EQ(VixDiskLib_GetInfo(disk.handle(), &info), vixDiskOk);
  EXPECT_EQ(info->linkCount, 1);
  EXPECT_EQ(info->parentHint, nullptr);
  VixDiskLib_FreeInfo(info);
}

// The chain of the second snapshot in memory, as "d/<name>", to be broken.
constexpr const char* chainFiles[] = {"mbr-disk-snapshot2.vmdk", "mbr-disk-snapshot2-s001.vmdk",
                                      "mbr-disk-snapshot1.vmdk", "mbr-disk-monolithicSparse.vmdk"};

MemoryFolder chainInMemory() {
  MemoryFolder folder;
  for (const char* name : chainFiles) folder.put(memoryPath(name), readFile(diskFixture(name)));
  return folder;
}

Bytes textBytes(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
  return Bytes(bytes, bytes + text.size());
}

// The same length, so that a descriptor embedded in a sparse file stays in
// its place.
void replaceInFile(MemoryFolder& folder, std::u16string_view path, std::string_view from, std::string_view to) {
  Bytes& file = *folder.find(path);
  std::string text(reinterpret_cast<const char*>(file.data()), file.size());
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  file = textBytes(text);
}

// A split delta over the second snapshot's own extent file, named `parent`
// with content id `parentCid`: a link of any chain built in a test.
std::string linkDescriptor(std::uint32_t cid, std::uint32_t parentCid, std::string_view parent) {
  char ids[64];
  std::snprintf(ids, sizeof ids, "CID=%08x\nparentCID=%08x\n", static_cast<unsigned>(cid),
                static_cast<unsigned>(parentCid));
  return std::string("# Disk DescriptorFile\nversion=1\n") + ids + "createType=\"twoGbMaxExtentSparse\"\n" +
         "parentFileNameHint=\"" + std::string(parent) + "\"\nRW 24576 SPARSE \"mbr-disk-snapshot2-s001.vmdk\"\n";
}

constexpr std::uint32_t snapshot1Cid = 0x4f52564e;

std::string wholeDiskSha(VirtualDisk& disk) {
  Bytes bytes(static_cast<std::size_t>(disk.capacity() * 512));
  const vixdisk::Status read = disk.read(0, disk.capacity(), bytes.data());
  EXPECT_TRUE(read.ok()) << read.detail;
  return sha256Hex(bytes);
}

// Opening the second snapshot must fail with `expected`, having opened
// nothing for writing.
void expectRefused(MemoryFolder& folder, VixDiskError expected) {
  const auto opened = VirtualDisk::open(folder, memoryPath("mbr-disk-snapshot2.vmdk"), true);
  EXPECT_EQ(opened.status.code(), expected) << opened.status.detail;
  EXPECT_EQ(opened.disk, nullptr);
  EXPECT_EQ(folder.writableOpens(), 0);
}

TEST(VmdkChain, AMissingParentIsRefused) {
  for (const char* parent : {"mbr-disk-snapshot1.vmdk", "mbr-disk-monolithicSparse.vmdk"}) {
    SCOPED_TRACE(parent);
    MemoryFolder folder = chainInMemory();
    folder.remove(memoryPath(parent));
    expectRefused(folder, vixDiskErrorFileNotFound);
  }
}

// One descriptor line of the chain changed: a CID that no longer matches
// (the parent or the base written since), a CID or a parent name lost.
TEST(VmdkChain, AChainThatNoLongerHoldsTogetherIsRefused) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    VixDiskError expected;
  };
  const char* const top = "mbr-disk-snapshot2.vmdk";
  for (const Case& c : {Case{top, "parentCID=4f52564e", "parentCID=4f52564d", vixDiskErrorParentMismatch},
                        Case{top, "parentCID=4f52564e", "parentCID=ffffffff", vixDiskErrorParentMismatch},
                        Case{top, "parentFileNameHint", "#arentFileNameHint", vixDiskErrorCorrupt},
                        Case{"mbr-disk-snapshot1.vmdk", "\nCID=4f52564e", "\n#ID=4f52564e", vixDiskErrorParentMismatch},
                        Case{"mbr-disk-monolithicSparse.vmdk", "CID=4f52564c", "CID=4f525600",
                             vixDiskErrorParentMismatch}}) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    MemoryFolder folder = chainInMemory();
    replaceInFile(folder, memoryPath(c.file), c.from, c.to);
    expectRefused(folder, c.expected);
  }
}

TEST(VmdkChain, ALoopOfTwoIsRefused) {
  MemoryFolder folder = chainInMemory();
  folder.put(memoryPath("mbr-disk-snapshot2.vmdk"), textBytes(linkDescriptor(1, 2, "other.vmdk")));
  folder.put(memoryPath("other.vmdk"), textBytes(linkDescriptor(2, 1, "mbr-disk-snapshot2.vmdk")));
  expectRefused(folder, vixDiskErrorCorrupt);
}

// A delta naming itself is a loop however the name is spelt; a name that is
// no plain file path is refused before anything is opened by it.
TEST(VmdkChain, ParentNamesThatLoopOrAreNoPlainFileAreRefused) {
  struct Case {
    const char* hint;
    VixDiskError expected;
  };
  for (const Case& c : {Case{"mbr-disk-snapshot2.vmdk", vixDiskErrorCorrupt},
                        Case{"./../d/mbr-disk-snapshot2.vmdk", vixDiskErrorCorrupt},
                        Case{"\\\\.\\PhysicalDrive0", vixDiskErrorNotSupported},
                        Case{"//?/C:/base.vmdk", vixDiskErrorNotSupported},
                        Case{"//host/share/base.vmdk", vixDiskErrorNotSupported},
                        Case{"sub/NUL.vmdk", vixDiskErrorNotSupported}, Case{"com1", vixDiskErrorNotSupported},
                        Case{"base.vmdk:hidden", vixDiskErrorNotSupported},
                        Case{"C:base.vmdk", vixDiskErrorNotSupported},
                        Case{"bad\xC3(.vmdk", vixDiskErrorNotSupported}}) {
    SCOPED_TRACE(c.hint);
    MemoryFolder folder = chainInMemory();
    folder.put(memoryPath("mbr-disk-snapshot2.vmdk"), textBytes(linkDescriptor(1, 1, c.hint)));
    expectRefused(folder, c.expected);
  }
}

// `generated` links, each a delta over the next, the last over the first
// snapshot; with that snapshot and the base the chain holds generated + 2
// disks. Every link holds the second snapshot's grains, so the chain reads
// as the second snapshot does.
MemoryFolder chainOfLinks(std::size_t generated) {
  MemoryFolder folder = chainInMemory();
  for (std::size_t i = 0; i < generated; ++i) {
    const std::string parent = i + 1 < generated ? "link" + std::to_string(i + 1) + ".vmdk" : "mbr-disk-snapshot1.vmdk";
    const std::uint32_t parentCid = i + 1 < generated ? static_cast<std::uint32_t>(i + 1) : snapshot1Cid;
    folder.put(memoryPath("link" + std::to_string(i) + ".vmdk"),
               textBytes(linkDescriptor(static_cast<std::uint32_t>(i), parentCid, parent)));
  }
  return folder;
}

TEST(VmdkChain, ThirtyTwoDisksOpenAndAThirtyThirdIsTooMany) {
  ASSERT_EQ(vixdisk::maxChainLinks, 32u);
  MemoryFolder longest = chainOfLinks(30);
  auto opened = VirtualDisk::open(longest, memoryPath("link0.vmdk"), true);
  ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
  EXPECT_EQ(opened.disk->info().linkCount, 32);
  EXPECT_EQ(wholeDiskSha(*opened.disk), truthOf("mbr-disk-snapshot2.vmdk").sha256);

  MemoryFolder tooLong = chainOfLinks(31);
  EXPECT_EQ(VirtualDisk::open(tooLong, memoryPath("link0.vmdk"), true).status.code(), vixDiskErrorNotSupported);
}

// A parent named relative to the delta's folder, through "..", or by an
// absolute path; the parent's own relative name then counts from its folder.
TEST(VmdkChain, ParentNamesResolveAsFilePaths) {
#ifdef _WIN32
  const std::string root = "C:\\vms\\";
#else
  const std::string root = "/vms/";
#endif
  struct Case {
    const char* name;
    std::string deltaPath;
    std::string hint;
    std::string snapshot1Folder;
  };
  for (const Case& c : {Case{"beside", "d/top.vmdk", "mbr-disk-snapshot1.vmdk", "d/"},
                        Case{"in a subfolder", "d/top.vmdk", "base/mbr-disk-snapshot1.vmdk", "d/base/"},
                        Case{"up and over", "d/sub/top.vmdk", "../base/mbr-disk-snapshot1.vmdk", "d/sub/../base/"},
                        Case{"absolute", "d/top.vmdk", root + "mbr-disk-snapshot1.vmdk", root}}) {
    SCOPED_TRACE(c.name);
    MemoryFolder folder = chainInMemory();
    const std::u16string deltaPath = toUtf16(c.deltaPath);
    const std::u16string deltaFolder = vixdisk::folderOf(deltaPath);
    folder.put(deltaPath, textBytes(linkDescriptor(1, snapshot1Cid, c.hint)));
    folder.put(deltaFolder + u"mbr-disk-snapshot2-s001.vmdk", *folder.find(memoryPath("mbr-disk-snapshot2-s001.vmdk")));
    for (const char* name : {"mbr-disk-snapshot1.vmdk", "mbr-disk-monolithicSparse.vmdk"}) {
      folder.put(toUtf16(c.snapshot1Folder + name), *folder.find(memoryPath(name)));
    }
    auto opened = VirtualDisk::open(folder, deltaPath, true);
    ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
    EXPECT_EQ(opened.disk->parentHint(), c.hint);
    EXPECT_EQ(opened.disk->info().linkCount, 3);
    EXPECT_EQ(wholeDiskSha(*opened.disk), truthOf("mbr-disk-snapshot2.vmdk").sha256);
  }
}

// Writing a delta changes the delta alone. A new grain of the delta starts
// as the grain read before (the parent's data, or zeros for a grain zeroed
// in the delta), so the sectors around a short write keep what they showed.
TEST(VmdkChain, WritesGoToTheDeltaAndKeepTheRestOfTheGrain) {
  MemoryFolder folder = chainInMemory();
  const std::u16string delta = memoryPath("mbr-disk-snapshot1.vmdk");
  const Bytes baseBefore = *folder.find(memoryPath("mbr-disk-monolithicSparse.vmdk"));
  Bytes expected(diskSectors * 512);
  {
    auto opened = VirtualDisk::open(folder, delta, true);
    ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
    ASSERT_TRUE(opened.disk->read(0, diskSectors, expected.data()).ok());
  }

  struct Write {
    const char* what;
    std::uint64_t start;
    std::uint64_t count;
  };
  // Grain 16 is the delta's own, grain 17 zeroed in it; the base holds the
  // first partition's FATs from sector 2049 on, and the delta nothing of
  // grains 18 to 30.
  const Write writes[] = {{"into a grain only the base holds", 2310, 3},
                          {"across two grains only the base holds", 2550, 20},
                          {"into the delta's own grain", 2100, 2},
                          {"into the grain zeroed in the delta", 2200, 1}};
  const auto grainOf = [&](std::uint64_t sector) {
    const auto* first = expected.data() + sector / 128 * 128 * 512;
    return Bytes(first, first + 128 * 512);
  };
  ASSERT_NE(grainOf(2310), Bytes(128 * 512)) << "the base must hold data around the first write";
  {
    auto opened = VirtualDisk::open(folder, delta, false);
    ASSERT_TRUE(opened.status.ok()) << opened.status.detail;
    std::uint8_t value = 0x50;
    for (const Write& w : writes) {
      SCOPED_TRACE(w.what);
      const Bytes data(static_cast<std::size_t>(w.count * 512), std::byte{value++});
      const vixdisk::Status written = opened.disk->write(w.start, w.count, data.data());
      ASSERT_TRUE(written.ok()) << written.detail;
      std::memcpy(expected.data() + w.start * 512, data.data(), data.size());
    }
  }
  EXPECT_EQ(folder.writableOpens(), 1) << "the delta's file alone";
  EXPECT_TRUE(*folder.find(memoryPath("mbr-disk-monolithicSparse.vmdk")) == baseBefore);

  auto reopened = VirtualDisk::open(folder, delta, true);
  ASSERT_TRUE(reopened.status.ok()) << reopened.status.detail;
  Bytes read(expected.size());
  ASSERT_TRUE(reopened.disk->read(0, diskSectors, read.data()).ok());
  EXPECT_TRUE(read == expected) << firstDifference(read, expected);
}

}  // namespace
}  // namespace orvicel::test
