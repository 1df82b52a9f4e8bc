// What every saver of an entry's data shares around its own reading: the
// output file made and shown (or the buffer placed), carved entries handed
// to the carving saver, the writer told where the file begins and ends, and
// a partial output discarded when it cannot be the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/recovered_file.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Reads the file's first `size` bytes and passes them to the writer for
// `to`; the outcome tells how far it came.
using DataPass = std::function<SaveOutcome(const ChunkDestination& to, std::uint64_t size)>;

// With an output of a recovery run, createRecoveredFile makes the output
// file (with the attributes and time of `facts`); one it cannot make ends
// notCreated, one left out for its taken name while the run blocks
// duplicates nameTaken, and either still moves the run's overall progress
// by its size; else, with `memory`, a new buffer of `size` bytes is placed there;
// else, with the context's matcher (search mode), the data goes to it, cut
// to its per-file limit; else the data is read and dropped (the outcome
// still counts it). Carved entries then go to
// the context's CarvedFileData::saveRawFile; others to `pass`. The output
// file is finished afterwards; one whose write failed (writeFailed) or
// whose recovery was aborted under way (stopped) or that the carved-file
// reader did not save (notSaved) is discarded, so no
// partial file stands for the entry; one the user skipped is kept as far
// as written (skipped), except in the join file, which keeps only whole
// files. A buffer whose data ended early (dataEnded) is cut
// to the bytes passed.
SaveOutcome saveEntryData(const MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                          ScanEntry& entry, std::vector<std::byte>* memory, std::uint64_t size,
                          const OutputFileFacts& facts, const DataPass& pass);

// Writes `bytes` made here (not read as the entry lies: a picture taken
// out of it or drawn of it, a file put together from its clusters) as the
// output file of `output`, through the
// context's writer as a saver writes a file's data, so that the run's
// progress, Skip, Abort and write failures apply; the output file is
// settled as saveEntryData settles it.
SaveOutcome saveMadeBytes(const SavingContext& saving, const RecoveryOutput& output, const OutputFileFacts& facts,
                          std::span<const std::byte> bytes);

// Shows the name the output file of `output` was made with (the numbered
// one, if any) in its run's saving dialog.
void showOutputName(const RecoveryOutput& output);

// Whether the file going to `to` is to end at once: the recovery run it
// belongs to was aborted or the running content search was stopped.
bool savingStopRequested(const ChunkDestination& to);

// Tells the saving dialog of the output's run, if any, that the entry is
// not saved; the outcome to return for it.
SaveOutcome reportNotSaved(const std::optional<RecoveryOutput>& output, const ScanEntry& entry);

// Tells the saving dialog of the destination's run, if any, that bytes
// of the entry were unreadable.
void reportUnreadable(const ChunkDestination& to, const ScanEntry& entry, std::uint64_t fileOffset, std::uint64_t bytes);

}  // namespace orvicel
