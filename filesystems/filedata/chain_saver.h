// Saving the data of a FAT or exFAT entry: into a new output file (the
// recovery), into a new buffer (previews), or streamed to the content
// matcher (the search in results).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Reads the entry's data, walking its clusters through `access`, and
// passes it on in chunks through the context's
// ChunkWriter: with an output of a recovery run, into the file
// createRecoveredFile makes at its path; else, with `memory`, into a new
// buffer of the file's size placed there; else to the context's content
// matcher, if any (saveEntryData). Existing files follow
// their chain, deleted FAT files are read contiguously from their first
// cluster, around the clusters live files hold (UnchainedLayout); a chain that breaks off before the size is reached marks the
// entry end-verified and not allocated and the file is read again,
// contiguously, from its start (the output cut back to where it began).
// Never more than the file's size is passed on, and never more than the
// volume's data clusters hold: a contiguous read ends with the volume, and
// a file whose data ends before its size ends as dataEnded (a memory
// buffer then holds what was read). Bytes the device fails are passed on
// as zeros and counted (the run's SavingEvents::unreadableData). Carved
// entries go to the context's CarvedFileData::saveRawFile; without an
// access (a plain cluster space) nothing else is saved (notSaved). Safe on
// several threads at once for memory and search outputs; file outputs
// belong to the recovery worker.
SaveOutcome saveChainFile(MountedVolume& volume, const ChainAccess* access, const SavingContext& saving,
                          std::optional<RecoveryOutput> output, ScanEntry& entry, std::vector<std::byte>* memory);

// The bytes of all the volume's data clusters: the most one file can hold.
std::uint64_t volumeDataBytes(const MountedVolume& volume);

}  // namespace orvicel
