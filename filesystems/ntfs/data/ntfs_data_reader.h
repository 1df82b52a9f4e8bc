// The bytes of an NTFS file from any offset, a piece at a time: resident
// data from its value, runs cluster by cluster with sparse runs as zeros,
// compressed data a compression unit at a time, decompressed. Bytes past
// the valid data length are zeros without a read. Each reader has buffers
// of its own (or the caller's work buffer), so readers on several threads
// do not meet but at the device.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/work_buffer.h"
#include "filesystems/ntfs/data/compressed_unit_reader.h"
#include "filesystems/ntfs/data/data_piece.h"
#include "filesystems/ntfs/data/ntfs_data_location.h"
#include "filesystems/ntfs/data/run_data_reader.h"

namespace orvicel {

class NtfsDataReader {
 public:
  // A file of `size` bytes whose data lies at `location`, of which about
  // `wantedBytes` are to be read (this sizes the buffer, never above the
  // recovery's chunk). `work` serves as the buffer when it holds a cluster,
  // else a buffer borrowed from the work-buffer pool does.
  NtfsDataReader(const MountedVolume& volume, NtfsDataLocation location, std::uint64_t size,
                 std::uint64_t wantedBytes, std::span<std::byte> work = {});
  NtfsDataReader(const NtfsDataReader&) = delete;
  NtfsDataReader& operator=(const NtfsDataReader&) = delete;

  // False when no buffer could be had or the volume has no clusters.
  bool ready() const { return !buffer_.empty(); }

  // At most `maxBytes` of the file from `offset` on; empty at or past the
  // end of the file or of its data (runs that end before the size).
  DataPiece read(std::uint64_t offset, std::uint64_t maxBytes);

 private:
  DataPiece zeros(std::uint64_t maxBytes, bool unreadable);

  NtfsDataLocation location_;
  std::uint64_t dataEnd_ = 0;    // the file's bytes that its data covers
  std::uint64_t validSize_ = 0;  // from here on zeros
  WorkBuffer lease_;  // the pool's buffer when `work` was too small
  std::span<std::byte> buffer_;
  std::optional<RunDataReader> runs_;
  std::optional<CompressedUnitReader> compressed_;
};

}  // namespace orvicel
