// The data of entries that other readers own: carved files (whose data the
// carving layer saves; until it does, such an entry reads as nothing and
// its saving is reported as not done) and NTFS files (the NTFS data
// reader, which the composition root wires: a read of NTFS data with
// nothing wired ends the program with a message).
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

class CarvedFileData {
 public:
  virtual ~CarvedFileData() = default;
  // Saves a carved entry whole to `to`: its output file (of its recovery
  // run, which it finishes), else a new buffer in *memory, else (search
  // mode) the content matcher.
  virtual SaveOutcome saveRawFile(const ChunkDestination& to, ScanEntry& entry, std::vector<std::byte>* memory);
  // The first sector (relative to the volume) of a carved entry's data,
  // which lies contiguous from there.
  virtual std::uint64_t rawEntryStartSector(const ScanEntry& entry) { return entry.sector.get(); }
};

class NtfsFileData {
 public:
  virtual ~NtfsFileData() = default;
  // As saveFatChainFile, for an NTFS entry.
  virtual SaveOutcome saveNtfsFile(MountedVolume& volume, std::optional<RecoveryOutput> output, ScanEntry& entry,
                                   std::vector<std::byte>* memory, bool searchMode) = 0;
  // The bytes [offset, offset + length) of an NTFS entry, cut at its size;
  // empty when none can be read.
  virtual std::vector<std::byte> readNtfsFileToMemory(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                                      std::uint64_t length, std::span<std::byte> work) = 0;
};

// Install (null: the default); returns the one replaced.
CarvedFileData* setCarvedFileData(CarvedFileData* data);
CarvedFileData& carvedFileData();
// Wire (null: unwire); returns the one replaced. ntfsFileData() with none
// wired reports the missing wiring on stderr and ends the program.
NtfsFileData* setNtfsFileData(NtfsFileData* data);
NtfsFileData& ntfsFileData();

}  // namespace orvicel
