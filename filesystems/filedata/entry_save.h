// What every saver of an entry's data shares around its own reading: the
// output file made and shown (or the buffer placed), carved entries handed
// to the carving saver, and the writer told where the file begins and ends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Reads the file's first `size` bytes and passes them to the writer for
// `to`; the outcome tells how far it came.
using DataPass = std::function<SaveOutcome(const ChunkDestination& to, std::uint64_t size)>;

// With an output of a recovery run, createRecoveredFile makes the output
// file (a file it cannot make is skipped and counted as written in the run); else, with `memory`, a new
// buffer of `size` bytes is placed there; else, in search mode, the data
// goes to the content matcher, cut to its per-file limit. Carved entries
// then go to CarvedFileData::saveRawFile; others to `pass`. The output file
// is finished afterwards; a buffer whose data ended early (dataEnded) is
// cut to the bytes passed.
SaveOutcome saveEntryData(const MountedVolume& volume, std::optional<RecoveryOutput> output, ScanEntry& entry,
                          std::vector<std::byte>* memory, bool searchMode, std::uint64_t size, const DataPass& pass);

// Whether the file going to `to` is to end at once: the recovery run it
// belongs to was aborted or the running content search was stopped.
bool savingStopRequested(const ChunkDestination& to);

}  // namespace orvicel
