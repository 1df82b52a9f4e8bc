// The virtual-disk library as the disk layer sees it: open a VMDK file, ask
// its size, read and write 512-byte sectors. The program's own VixDiskLib
// layer sits behind this seam (vixdisk_library.h); tests put disks of their
// own here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace orvicel {

inline constexpr std::uint32_t vmdkSectorBytes = 512;

struct VmdkGeometry {
  std::uint32_t cylinders = 0;
  std::uint32_t heads = 0;
  std::uint32_t sectors = 0;
};

struct VmdkInfo {
  VmdkGeometry biosGeometry;
  VmdkGeometry physicalGeometry;
  std::uint64_t capacitySectors = 0;
  std::uint32_t adapterType = 0;
  std::int32_t linkCount = 1;
};

class VmdkDisk {
 public:
  virtual ~VmdkDisk() = default;  // closes the disk
  virtual VmdkInfo info() const = 0;
  // Whole ranges only: a range not wholly inside the disk fails.
  virtual bool read(std::uint64_t firstSector, std::uint64_t sectorCount, std::byte* buffer) = 0;
  virtual bool write(std::uint64_t firstSector, std::uint64_t sectorCount, const std::byte* buffer) = 0;
};

class VmdkLibrary {
 public:
  virtual ~VmdkLibrary() = default;
  // Once at start-up and at exit.
  virtual bool init() = 0;
  virtual void shutdown() = 0;
  // Null when the file is not a virtual disk the library can open. A disk
  // opened without forWriting refuses every write.
  virtual std::unique_ptr<VmdkDisk> open(std::u16string_view path, bool forWriting) = 0;
};

// A library started for the life of the object: started when made, shut
// down when destroyed. Sources open VMDK files through the one their
// SourceServices name; with none, or one that did not start, no file is a
// virtual disk. One object per library at a time.
class StartedVmdkLibrary {
 public:
  explicit StartedVmdkLibrary(VmdkLibrary& library);
  ~StartedVmdkLibrary();
  StartedVmdkLibrary(const StartedVmdkLibrary&) = delete;
  StartedVmdkLibrary& operator=(const StartedVmdkLibrary&) = delete;

  // Whether the library started.
  bool ready() const { return ready_; }

  // Opens a VMDK file; null when it is none or the library is not ready.
  std::unique_ptr<VmdkDisk> open(std::u16string_view path, bool forWriting) const;

 private:
  VmdkLibrary& library_;
  bool ready_;
};

}  // namespace orvicel
