// An encrypted NTFS file's pieces as they lie on the volume: its $EFS
// metadata (resident or not) and its ciphertext, read through its runs
// (sparse runs as zeros, fragments in order).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/data/run_data_reader.h"
#include "filesystems/ntfs/efs/efs_import_stream.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The $EFS metadata of a fixed-up FILE record; none when the record has no
// $LOGGED_UTILITY_STREAM, its value is larger than any metadata Windows
// writes, cannot be read, or does not hold the length it states. `work`
// holds at least one cluster.
std::optional<std::vector<std::uint8_t>> readEfsMetadata(const MountedVolume& volume,
                                                         std::span<const std::uint8_t> record,
                                                         std::span<std::byte> work);

// What the import stream of an encrypted file is built from: its key
// records and the runs of its data.
struct EncryptedPieces {
  std::vector<std::uint8_t> metadata;
  std::vector<RunExtent> runs;
};

// The entry's pieces; none when either cannot be read (the data of an
// encrypted file is never resident). `work` holds at least one cluster.
std::optional<EncryptedPieces> readEncryptedPieces(const MountedVolume& volume, const ScanEntry& entry,
                                                   std::span<std::byte> work);

class RunCiphertextSource final : public EfsCiphertextSource {
 public:
  // As RunDataReader: the runs and the volume outlive the source.
  RunCiphertextSource(const MountedVolume& volume, const std::vector<RunExtent>& runs, std::span<std::byte> work)
      : reader_(volume, runs, work) {}

  bool read(std::uint64_t offset, std::span<std::uint8_t> out) override;
  // Bytes the device failed, handed on as zeros.
  std::uint64_t unreadableBytes() const { return unreadable_; }

 private:
  RunDataReader reader_;
  std::uint64_t unreadable_ = 0;
};

}  // namespace orvicel
