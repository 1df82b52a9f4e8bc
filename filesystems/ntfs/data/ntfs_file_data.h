// The data of NTFS entries for the file readers every file system shares:
// saving into output files, buffers and the content matcher, and byte
// ranges for the hex view and the video reader.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// As saveChainFile: with a recovery run's output into a new file, else into a
// new buffer of the file's size in *memory, else (search mode) to the
// context's content matcher; carved entries go to the context's
// CarvedFileData::saveRawFile. Compressed data is decompressed, sparse
// runs are zeros, bytes past the valid data length go to the writer as
// holes (writeZeroChunk), bytes the device fails are zeros and counted
// (the run's SavingEvents::unreadableData). An entry whose $DATA cannot be found
// again, and an encrypted one (its file system re-creates those through
// saveEncryptedFile), is not saved here (no output file; notSaved).
// Data that ends before the size ends the output there (dataEnded; a
// buffer is cut to what it holds).
SaveOutcome saveNtfsFile(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                         ScanEntry& entry, std::vector<std::byte>* memory);

// The bytes [offset, offset + length) cut at the size, read as
// saveNtfsFile reads them; cut short before a read the device fails and
// where the data ends. Empty for carved and encrypted entries and for
// data that cannot be found. `work` holds the reads when it takes a
// cluster.
std::vector<std::byte> readNtfsFileToMemory(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                            std::uint64_t length, std::span<std::byte> work);

// The same, copied straight into `destination` (as much of it as the
// entry's data from `offset` fills); returns how many bytes are valid.
std::size_t readNtfsFileRangeInto(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                  std::span<std::byte> destination, std::span<std::byte> work);

}  // namespace orvicel
