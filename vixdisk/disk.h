// One open virtual disk: its extents in order, each a flat file region, a
// sparse extent or zeros, and the answers GetInfo gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vixdisk/descriptor.h"
#include "vixdisk/extent_file.h"
#include "vixdisk/sparse_extent.h"
#include "vixdisk/status.h"
#include "vixdisk/vixdisk.h"

namespace orvicel::vixdisk {

class VirtualDisk {
 public:
  struct Opened {
    std::unique_ptr<VirtualDisk> disk;
    Status status;
  };

  // path: a descriptor file or a sparse extent (with or without an embedded
  // descriptor). The opener must outlive the disk: the first write reopens
  // the files it touches for writing.
  static Opened open(FileOpener& opener, std::u16string path, bool readOnly);

  std::uint64_t capacity() const { return capacity_; }
  VixDiskInfo info() const;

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
};

// The folder part of a path, with its final separator; empty for a bare name.
std::u16string folderOf(std::u16string_view path);
// True for a plain name inside one folder: no separators, no drive or
// stream colon, no control characters, not "." or "..".
bool isPlainFileName(std::u16string_view name);

}  // namespace orvicel::vixdisk
