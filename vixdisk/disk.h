// One open virtual disk: its extents in order, each a flat file region, a
// sparse extent or zeros, the answers GetInfo gives, and for a delta disk
// its parent, opened read-only, to which every sector the delta's sparse
// extents do not hold is passed, down the chain to the base disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vixdisk/descriptor.h"
#include "vixdisk/extent_file.h"
#include "vixdisk/sparse_extent.h"
#include "vixdisk/status.h"
#include "vixdisk/vixdisk.h"

namespace orvicel::vixdisk {

// The most disks one chain may hold, the opened delta included. Snapshot
// trees are a few levels deep; a longer chain is refused, not followed.
inline constexpr std::size_t maxChainLinks = 32;

class VirtualDisk {
 public:
  struct Opened {
    std::unique_ptr<VirtualDisk> disk;
    Status status;
  };

  // path: a descriptor file or a sparse extent (with or without an embedded
  // descriptor). The opener must outlive the disk: the first write reopens
  // the files it touches for writing. A delta disk opens with its whole
  // chain of parents, or not at all: a parent that is missing, was changed
  // since the delta was made (its CID differs from the delta's parentCID),
  // comes round again or lies too deep fails the open.
  static Opened open(FileOpener& opener, std::u16string path, bool readOnly);

  std::uint64_t capacity() const { return capacity_; }
  // Everything but the parent hint, which the caller copies (parentHint()).
  VixDiskInfo info() const;
  // The parent's name as the descriptor writes it; empty for a base disk.
  const std::string& parentHint() const { return parentHint_; }

  // The range must lie inside the capacity; the caller checks.
  Status read(std::uint64_t sector, std::uint64_t count, std::byte* out);
  Status write(std::uint64_t sector, std::uint64_t count, const std::byte* data);

 private:
  struct Extent {
    std::uint64_t start = 0;  // first disk sector
    std::uint64_t sectors = 0;
    ExtentAccess access = ExtentAccess::readWrite;
    ExtentKind kind = ExtentKind::zero;
    std::u16string path;
    std::uint64_t fileOffset = 0;  // flat: sectors into the file
    std::unique_ptr<ExtentFile> flat;
    std::unique_ptr<SparseExtent> sparse;
    bool writable = false;
  };

  explicit VirtualDisk(FileOpener& opener) : opener_(opener) {}

  // One disk of a chain, without its parent.
  static Opened openLink(FileOpener& opener, std::u16string path, bool readOnly);
  // Opens child's parent (read-only) and hangs it under child; chain holds
  // the normalized paths of the disks opened so far.
  static Status attachParent(FileOpener& opener, VirtualDisk& child, std::vector<std::u16string>& chain);
  bool hasParent() const { return parentContentId_.has_value() || !parentHint_.empty(); }
  Status readUnheld(const Extent& extent, std::uint64_t sector, std::uint64_t count, std::byte* out);
  AbsentSectorReader unheldReader(const Extent& extent);

  Status openDescriptorExtents(const Descriptor& descriptor, std::u16string_view descriptorPath);
  Status addSparseFile(std::unique_ptr<SparseExtent> sparse, std::uint64_t sectors, ExtentAccess access);
  std::size_t extentAt(std::uint64_t sector) const;
  Status makeWritable(Extent& extent);

  FileOpener& opener_;
  bool readOnly_ = true;
  std::vector<Extent> extents_;
  std::uint64_t capacity_ = 0;
  std::string adapterType_;
  VixDiskGeometry physical_;
  VixDiskGeometry bios_;

  std::u16string path_;
  std::string encoding_;  // the descriptor's, for the parent's name
  std::optional<std::uint32_t> contentId_;
  std::optional<std::uint32_t> parentContentId_;
  std::string parentHint_;
  std::unique_ptr<VirtualDisk> parent_;
  std::int32_t links_ = 1;
};

// The folder part of a path, with its final separator; empty for a bare name.
std::u16string folderOf(std::u16string_view path);
// True for a plain name inside one folder: no separators, no drive or
// stream colon, no control characters, not "." or "..".
bool isPlainFileName(std::u16string_view name);

}  // namespace orvicel::vixdisk
