// The data of entries that other readers own: carved files (the carving
// layer's reader, handed to the savers in their SavingContext) and NTFS
// files (the NTFS data reader, which the composition root wires: a read of
// NTFS data with nothing wired ends the program with a message).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/output_file.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct SavingContext;

class CarvedFileData {
 public:
  virtual ~CarvedFileData() = default;
  // Passes the data of a carved entry of `volume` through the context's
  // writer to `to` (its output file of a recovery run, or the search's
  // matcher), or, with `memory` (`to` then empty), into a new buffer it
  // places there. The caller makes and finishes the output file and tells
  // the writer where the file begins and ends.
  virtual SaveOutcome saveRawFile(const MountedVolume& volume, const SavingContext& saving, const ChunkDestination& to,
                                  ScanEntry& entry, std::vector<std::byte>* memory) = 0;
  // The first sector (relative to the volume) of a carved entry's data,
  // which lies contiguous from there.
  virtual std::uint64_t rawEntryStartSector(const ScanEntry& entry) = 0;
};

class NtfsFileData {
 public:
  virtual ~NtfsFileData() = default;
  // As saveFatChainFile, for an NTFS entry.
  virtual SaveOutcome saveNtfsFile(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                                   ScanEntry& entry, std::vector<std::byte>* memory) = 0;
  // The bytes [offset, offset + length) of an NTFS entry, cut at its size;
  // empty when none can be read.
  virtual std::vector<std::byte> readNtfsFileToMemory(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                                      std::uint64_t length, std::span<std::byte> work) = 0;
};

// Wire (null: unwire); returns the one replaced. ntfsFileData() with none
// wired reports the missing wiring on stderr and ends the program.
NtfsFileData* setNtfsFileData(NtfsFileData* data);
NtfsFileData& ntfsFileData();

}  // namespace orvicel
