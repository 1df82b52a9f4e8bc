// The output file of a recovered entry, shared by every saver (FAT and
// exFAT chains, NTFS, carved files).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/output_file.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The DOS attribute bits a recovered file may carry: read-only, hidden,
// system, archive (not the volume-label, folder or device bits).
inline constexpr std::uint8_t settableDosAttributes = 0x27;

// What an output file takes from its entry, by its file system's rules.
struct OutputFileFacts {
  std::uint32_t attributes = 0;
  std::optional<std::uint64_t> time;  // UTC ticks for all three of its times
};

// The attributes of a FAT or exFAT entry (masked to settableDosAttributes),
// and of an NTFS entry (read-only, hidden, archive and normal).
std::uint32_t dosOutputAttributes(const ScanEntry& entry);
std::uint32_t ntfsOutputAttributes(const ScanEntry& entry);

// What createRecoveredFile made: the output file, or none; with none, whether
// it was left out only because its name was taken while the run blocks
// duplicates (a skip the user chose, not a failure).
struct RecoveredFileCreation {
  OutputFile file;
  bool nameTakenAndBlocked = false;
};

// Creates the output file at `output.path`. The path's last
// component is made safe with sanitizeFileName first; the folders before it
// are the recovery's own. An existing file is never replaced: when the
// name is taken (and the run does not block duplicates), it is numbered
// ("photo.jpg" -> "photo[001].jpg", wider numbers past [999]), going on from
// the number after the last one the run made for that path, and the name
// made is left in the run's madeName (cleared otherwise). A file is never
// left out for its name unless duplicates are blocked. In the run's join
// mode the output is its join file (created from the first file). The file
// gets the attributes of `facts` and, when finished, its time.
RecoveredFileCreation createRecoveredFile(const RecoveryOutput& output, const OutputFileFacts& facts);

}  // namespace orvicel
