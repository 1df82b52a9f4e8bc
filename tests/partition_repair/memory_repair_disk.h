// A disk in memory that takes writes, for the repair's tests: a sector can
// be made to refuse its write, the disk can be made to drop writes while
// reporting them done, and a volume on it can refuse to be held.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "partition_repair/repair_writes.h"
#include "tests/disk/partitions/memory_disk.h"

namespace orvicel::test {

class MemoryRepairDisk final : public RepairDisk {
 public:
  explicit MemoryRepairDisk(MemoryDisk disk, std::u16string name = u"disk.img")
      : disk_(std::move(disk)), name_(std::move(name)) {}

  std::uint32_t sectorBytes() const override { return disk_.sectorBytes(); }
  std::uint64_t sectorCount() const override { return disk_.sectorCount(); }
  bool read(std::uint64_t first, std::uint32_t count, std::span<std::uint8_t> out) override {
    return disk_.read(first, count, out);
  }
  bool write(std::uint64_t first, std::uint32_t count, std::span<const std::uint8_t> data) override {
    ++writes;
    if (!held) ++writesNotHeld;
    for (std::uint32_t i = 0; i < count; ++i)
      if (failingSectors.contains(first + i)) return false;
    if (dropWrites) return true;
    const std::size_t bytes = std::size_t{count} * sectorBytes();
    if (first + count > sectorCount() || data.size() < bytes) return false;
    std::copy_n(data.begin(), bytes, disk_.bytes().begin() + static_cast<std::ptrdiff_t>(first * sectorBytes()));
    return true;
  }
  BackupDiskIdentity identity() const override { return {name_, sectorCount(), sectorBytes()}; }
  std::optional<std::u16string> beginWrites(std::span<const SectorSpan> spans) override {
    heldSpans.assign(spans.begin(), spans.end());
    held = !busyVolume;
    return busyVolume;
  }
  void endWrites() override {
    held = false;
    ++holdsEnded;
  }

  MemoryDisk& disk() { return disk_; }
  std::span<std::uint8_t> bytes() { return disk_.bytes(); }

  std::set<std::uint64_t> failingSectors;
  bool dropWrites = false;
  int writes = 0;
  std::optional<std::u16string> busyVolume;  // refuses `beginWrites` naming it
  std::vector<SectorSpan> heldSpans;
  bool held = false;
  int writesNotHeld = 0;
  int holdsEnded = 0;

 private:
  MemoryDisk disk_;
  std::u16string name_;
};

// Keeps the backup in memory; can be told it lies on the disk, or fail.
class MemoryBackupStore final : public BackupStore {
 public:
  bool onChangedDisk() override { return onDisk; }
  bool save(std::span<const std::uint8_t> file) override {
    if (failSave) return false;
    saved = std::vector<std::uint8_t>(file.begin(), file.end());
    return true;
  }

  bool onDisk = false;
  bool failSave = false;
  std::optional<std::vector<std::uint8_t>> saved;
};

}  // namespace orvicel::test
