// The VMDK text descriptor: a separate small .vmdk file, or text embedded in
// a sparse extent. It names the disk's type, its extents in order (access,
// size in sectors, kind, file name, offset) and a "disk database" of
// key = "value" lines with the geometry and the adapter type.
//
// The parser is strict about shape, because it also decides whether an
// arbitrary file the user picked is a VMDK at all: every line must be
// blank, a comment, key=value or an extent line, and the text must hold a
// createType and at least one extent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vixdisk/status.h"

namespace orvicel::vixdisk {

// Limits that no real descriptor comes near. A 62 TB disk split into 2 GB
// extents has about 31,000 extent lines of some 50 bytes.
inline constexpr std::size_t maxDescriptorBytes = 4u << 20;
inline constexpr std::size_t maxDescriptorLine = 4096;
inline constexpr std::size_t maxExtents = 32768;
// 2^40 sectors (512 TiB): far above the format's 62 TB, and low enough that
// any sector number times 512 still fits comfortably in 64 bits.
inline constexpr std::uint64_t maxDiskSectors = std::uint64_t{1} << 40;

enum class ExtentAccess { readWrite, readOnly, noAccess };
enum class ExtentKind { flat, sparse, zero };

struct ExtentLine {
  ExtentAccess access = ExtentAccess::readWrite;
  std::uint64_t sectors = 0;
  ExtentKind kind = ExtentKind::flat;
  std::string fileName;     // as written (8-bit text in the descriptor's encoding); empty for ZERO
  std::uint64_t offset = 0;  // flat extents: first sector of the data in the file
};

struct Descriptor {
  std::string createType;
  std::string encoding;  // empty when not given (UTF-8 is the default)
  // A delta disk names its parent and records the parent's content id (CID)
  // as it was when the delta was made; a disk's CID changes with every
  // change to its content, so a parent written since no longer matches.
  std::optional<std::uint32_t> contentId;        // CID; unset when absent or malformed
  std::optional<std::uint32_t> parentContentId;  // parentCID; unset when absent or ffffffff (no parent)
  std::string parentFileNameHint;                // as written, in the descriptor's encoding
  bool hasParent() const { return parentContentId.has_value() || !parentFileNameHint.empty(); }
  std::vector<ExtentLine> extents;
  std::uint64_t totalSectors = 0;

  std::string adapterType;  // ddb.adapterType, empty when absent
  std::optional<std::uint32_t> cylinders, heads, sectors;
  std::optional<std::uint32_t> biosCylinders, biosHeads, biosSectors;
};

struct ParsedDescriptor {
  Descriptor descriptor;
  Status status;
};

// The text ends at its first NUL (embedded descriptors are NUL padded).
// Not a descriptor at all: vixDiskErrorNotVmdk; a descriptor with a bad
// value: vixDiskErrorCorrupt; a valid one we do not open (devices, ESX
// delta disks, COW extents): vixDiskErrorNotSupported. A hosted delta disk
// parses: following its parent is the opener's business.
ParsedDescriptor parseDescriptor(std::string_view text);

}  // namespace orvicel::vixdisk
