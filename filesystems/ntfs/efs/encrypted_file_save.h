// Saving an encrypted NTFS file: its clusters hold ciphertext, so it is not
// copied but re-created on the output as an encrypted file of its own, by
// the system's import of the raw stream built from its $EFS key records and
// its clusters. Whether it can then be read is up to the user's keys.
#pragma once

#include <optional>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Whether the entry is an encrypted NTFS file (saved by
// saveEncryptedFile, never by copying its data).
bool isEncryptedNtfsEntry(const ScanEntry& entry);

// Re-creates the entry at the output through the context's import. The
// file counts as saved (complete) only when the import succeeded; the
// other ends leave no output file and tell the run's saving dialog why
// (SavingEvents::encryptedNotSaved): no import on this system, a join
// file, an output folder off NTFS, pieces that cannot be read, a refused
// import (notSaved each); a skip or an abort of the run ends the import
// (skipped, stopped). An output name that is taken and blocked, or that
// cannot be made, ends as any saver's (nameTaken, notCreated). Without an
// output (previews, the content search) nothing is read: notSaved.
SaveOutcome saveEncryptedFile(const MountedVolume& volume, const SavingContext& saving,
                              std::optional<RecoveryOutput> output, const ScanEntry& entry);

}  // namespace orvicel
