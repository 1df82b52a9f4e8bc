// An opened source seen as a whole disk for the partition tables and the
// volume probe: every read is made from the source's sector 0, whatever
// partition base the source holds, so a probe never moves a base another
// reader of the source relies on.
#pragma once

#include "disk/disk_source.h"
#include "disk/partitions/sector_reader.h"

namespace orvicel {

class SourceSectors : public DiskSectors {
 public:
  explicit SourceSectors(DiskSource& source) : source_(source) {}

  std::uint32_t sectorBytes() const override { return source_.sourceBytesPerSector(); }
  // 0 when the source does not know its size: nothing is read then.
  std::uint64_t sectorCount() const override;
  bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) override;

 private:
  DiskSource& source_;
};

}  // namespace orvicel
