// A reader that finds nothing and opens nothing, for tests that need a
// reader of their own: each overrides what its case needs (which kind it
// reads, the signature it recognises, how it opens).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disk/file_system_opener.h"
#include "disk/partitions/native_volume.h"

namespace orvicel::test {

// Answers "no" to every question: it reads no kind, recognises no signature, and opens nothing. A
// test derives from it and overrides only what its case needs.
class StubOpener : public FileSystemOpener {
 public:
  bool reads(FsKind) const override { return false; }
  FsKind recognise(std::span<const std::uint8_t>) const override { return FsKind::none; }
  bool geometryHolds(std::span<const std::uint8_t>, FsKind) const override { return false; }
  std::vector<BootCopy> backupBootSectors(std::uint64_t) const override { return {}; }
  OpenOutcome open(VolumeOpening&) override { return OpenOutcome::notThisFileSystem; }
  // Returns 1 rather than 0, so a caller that divides by the cluster size gets a usable value.
  std::uint32_t defaultSectorsPerCluster(std::uint64_t, FsKind, std::uint32_t) const override { return 1; }
  OpenOutcome locateWithoutBootSector(VolumeOpening&) override { return OpenOutcome::notThisFileSystem; }
  std::vector<BootRecordCopy> bootRecordCopies(DiskSectors&, std::uint64_t, std::uint64_t, FsKind) const override {
    return {};
  }
  bool buildBootSector(const MountedVolume&, std::uint64_t, std::uint64_t, std::uint64_t,
                       std::span<std::uint8_t>) override {
    return false;
  }
  NotLocated notLocated(FsKind) const override { return {}; }
  bool blocksDuplicates() const override { return false; }
  NativeRecognition describeVolume(std::span<const std::uint8_t>, FsKind, const VolumeBytes&) const override {
    return {};
  }
  bool copiesDisagree(std::span<const std::uint8_t>, std::span<const std::uint8_t>, FsKind) const override {
    return false;
  }
  void standInForMain(std::span<std::uint8_t>, std::span<const std::uint8_t>, FsKind) const override {}
  // The one check that accepts, so a boot copy's place never rejects it.
  bool copyFitsPlace(std::span<const std::uint8_t>, std::uint64_t) const override { return true; }
  bool keepsBootCopyAtEnd() const override { return false; }
  FsKind kindNamed(std::u16string_view) const override { return FsKind::none; }
  std::span<const ForcibleKind> forcibleKinds() const override { return {}; }
};

}  // namespace orvicel::test
