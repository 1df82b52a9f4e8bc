/*
 * Walks the FAT folders of the mounted test volume by hand. readFatFolder fetches a folder's
 * bytes: the fixed root, the first cluster alone of a deleted folder, or a live folder's chain.
 * listFatFolder decodes the folder's 32-byte slots into ListedEntry values and joins long-name
 * pieces onto the short slot that follows them. It recurses into subfolders, and a deleted folder
 * makes every entry under it deleted. namesTruthPath then matches the listed paths against truth
 * paths.
 */
#include "tests/filesystems/filedata/fat_listing.h"

#include <cstdint>

#include "core/little_endian.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "core/little_endian.h"
#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_chain.h"
#include "tests/support/test_disk.h"

namespace orvicel::test {
namespace {

constexpr std::size_t folderSlotBytes = 32;
constexpr std::uint8_t deletedSlotMark = 0xE5;
constexpr std::uint8_t longNameSlotAttributes = 0x0F;
constexpr int maxFatListingDepth = 8;

std::vector<std::uint8_t> readFatFolder(std::uint32_t cluster, bool deleted) {
  const MountedVolume& volume = testDisk().volume;
  std::vector<std::byte> bytes;
  // Cluster numbers below 2 name no data cluster, and listMountedFatVolume passes 0 for FAT12/16.
  // The root then spans the 512-byte sectors from rootDirSector up to firstDataSector.
  if (cluster < 2) {  // the fixed FAT12/16 root
    const auto sectors = static_cast<std::uint32_t>(volume.firstDataSector - volume.rootDirSector);
    bytes.resize(std::size_t{sectors} * 512);
    // A failed read leaves the folder empty, so it lists nothing rather than garbage.
    if (testDisk().source.readSectors(volume.rootDirSector, bytes, sectors) != ReadOutcome::read) bytes.clear();
  } else if (deleted) {  // its chain is gone: its first cluster holds the small folders of the fixtures
    bytes.resize(volume.bytesPerCluster);
    if (readClusters(testDisk().volume, cluster, bytes, 1) != ReadOutcome::read) bytes.clear();
  } else {
    bytes.resize(static_cast<std::size_t>(fatChainLength(testDisk().volume, cluster)));
    if (readClusterChain(testDisk().volume, cluster, bytes, 0) != ReadOutcome::read) bytes.clear();
  }
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()),
          reinterpret_cast<const std::uint8_t*>(bytes.data()) + bytes.size()};
}

std::u16string fatLongNamePiece(const std::uint8_t* slot) {
  // A long-name slot holds 13 UTF-16 units: 5 at bytes 1–10, 6 at 14–25 and 2 at 28–31. A zero
  // unit ends the piece early.
  static constexpr int offsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  std::u16string piece;
  for (const int offset : offsets) {
    const auto unit = static_cast<char16_t>(loadLittleEndian<std::uint16_t>(slot + offset));
    if (unit == 0) break;
    piece.push_back(unit);
  }
  return piece;
}

std::u16string fatShortName(const std::uint8_t* slot, bool deleted) {
  // Bit 0x08 of byte 12 shows the base name in lower case, and bit 0x10 the extension.
  const std::uint8_t caseFlags = slot[12];
  auto part = [&](int from, int count, bool lower) {
    std::u16string text;
    for (int i = from; i < from + count; ++i) {
      char16_t unit = slot[i];
      if (lower && unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + 0x20);
      text.push_back(unit);
    }
    while (!text.empty() && text.back() == u' ') text.pop_back();
    return text;
  };
  std::u16string name = part(0, 8, (caseFlags & 0x08) != 0);
  const std::u16string extension = part(8, 3, (caseFlags & 0x10) != 0);
  // The 0xE5 mark overwrote the first byte of a deleted slot, so that character is shown as "?",
  // as in "?EADME.TXT".
  if (deleted && !name.empty()) name[0] = u'?';
  if (!extension.empty()) name += u"." + extension;
  return name;
}

void listFatFolder(const std::vector<std::uint8_t>& bytes, const std::u16string& parent, bool parentDeleted, int depth,
                std::vector<ListedEntry>& out) {
  const bool fat32 = testDisk().volume.fsKind == FsKind::fat32;
  std::u16string longName;
  // Only whole slots are read, and a first byte of 0 ends the folder.
  for (std::size_t offset = 0; offset + folderSlotBytes <= bytes.size(); offset += folderSlotBytes) {
    const std::uint8_t* slot = bytes.data() + offset;
    if (slot[0] == 0) break;
    const std::uint8_t attributes = slot[11];
    if (attributes == longNameSlotAttributes) {
      // Each piece goes in front of the pieces gathered so far.
      longName = fatLongNamePiece(slot) + longName;  // the slots stand last piece first
      continue;
    }
    const std::u16string name = longName.empty() ? fatShortName(slot, slot[0] == deletedSlotMark) : longName;
    // Cleared here so that a long name belongs only to the next short slot, even when that slot is
    // skipped.
    longName.clear();
    // Skips "." and ".." and volume-label slots (attribute 0x08).
    if (slot[0] == u'.' || (attributes & 0x08) != 0) continue;

    ListedEntry listed;
    listed.path = parent + u"/" + name;
    listed.folder = (attributes & 0x10) != 0;
    // Everything under a deleted folder counts as deleted.
    const bool deleted = parentDeleted || slot[0] == deletedSlotMark;
    // Only FAT32 keeps the high 16 bits of the cluster at byte 20. A high word of 0x0001 with a
    // low word of 0x0002 gives cluster 0x00010002.
    const std::uint32_t high = fat32 ? loadLittleEndian<std::uint16_t>(slot + 20) : 0;
    listed.entry.firstCluster.set((high << 16) | loadLittleEndian<std::uint16_t>(slot + 26));
    listed.entry.size.set(loadLittleEndian<std::uint32_t>(slot + 28));
    listed.entry.deleted = deleted ? 1 : 0;
    listed.entry.allocated = deleted ? 0 : 1;
    listed.entry.attribute = attributes;
    listed.entry.accessDate.set(loadLittleEndian<std::uint16_t>(slot + 18));
    out.push_back(listed);
    const std::uint32_t cluster = listed.entry.firstCluster.get();
    // A first cluster below 2 has no folder data to read. The depth cap bounds the recursion if
    // folders point back at one another.
    if (listed.folder && cluster >= 2 && depth < maxFatListingDepth) {
      listFatFolder(readFatFolder(cluster, deleted), listed.path, deleted, depth + 1, out);
    }
  }
}

}  // namespace

std::vector<ListedEntry> listMountedFatVolume() {
  const MountedVolume& volume = testDisk().volume;
  std::vector<ListedEntry> listed;
  // A FAT32 root is a cluster chain, while 0 selects the fixed root of FAT12/16.
  const std::uint32_t root = volume.fsKind == FsKind::fat32 ? volume.rootCluster : 0;
  listFatFolder(readFatFolder(root, false), u"", false, 0, listed);
  return listed;
}

bool namesTruthPath(std::u16string_view listed, std::u16string_view truth) {
  if (listed.size() != truth.size()) return false;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    // A "?" right after a "/" stands for any lost first character: "/a/?EADME.TXT" names
    // "/a/README.TXT", and the lengths must match.
    const bool lostFirst = listed[i] == u'?' && i > 0 && listed[i - 1] == u'/';
    if (listed[i] != truth[i] && !lostFirst) return false;
  }
  return true;
}

}  // namespace orvicel::test
