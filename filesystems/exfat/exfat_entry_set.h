// Parsing one exFAT entry set (File, Stream Extension, File Name entries,
// live or deleted) from folder data into a ScanEntry, with its long name,
// and judging how recoverable a deleted one is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/store/scan_entry.h"
#include "platform/page_memory.h"

namespace orvicel {

class EntryChecks;

inline constexpr std::size_t exfatLongNameUnits = 528;

// Listing modes: full checks (listing, search, scans); path walking and
// tree expansion; folder trees, where the File entries of files are passed
// over; the scans' find-first, which starts at the first entry set of any
// folder instead of making a ".." record.
enum class ExfatListMode : std::uint8_t { fullChecks, pathWalk, foldersOnly, scan };
inline constexpr ExfatListMode exfatModeFullChecks = ExfatListMode::fullChecks;
inline constexpr ExfatListMode exfatModePathWalk = ExfatListMode::pathWalk;
inline constexpr ExfatListMode exfatModeFoldersOnly = ExfatListMode::foldersOnly;
inline constexpr ExfatListMode exfatModeScan = ExfatListMode::scan;

// What the parser works in: the folder's data, a work buffer for reading a
// cluster, and the long name of the set parsed last.
struct ExfatEntrySetContext {
  MountedVolume* volume = nullptr;    // the volume the folder lies on
  EntryChecks* checks = nullptr;      // what judges the deleted entries
  std::span<const std::byte> folder;  // the folder's data; its size is the folder size
  platform::PageMemory workBuffer;    // exfatWorkBufferBytes(volume) bytes
  std::array<char16_t, exfatLongNameUnits> longName{};  // zero-terminated
  std::uint32_t longNameLength = 0;
  std::uint32_t setOffset = 0;  // byte offset of the File entry of the set parsed last

  std::u16string_view name() const { return {longName.data(), longNameLength}; }
};

// The work buffer's size: one cluster, but never less than two sectors and
// what a content checker may read.
std::size_t exfatWorkBufferBytes(const MountedVolume& volume);

enum class ExfatSetOutcome : std::uint8_t {
  endOfFolder,  // a zero type byte, or the folder's end: nothing more to list
  parsed,       // `out` and the context's long name hold the entry set
  damaged,      // not a usable set: skip bytesTaken and go on with the next slot
};

struct ExfatSetResult {
  ExfatSetOutcome outcome = ExfatSetOutcome::endOfFolder;
  // parsed: the slots passed over before the set, the File and Stream
  // Extension entries and the File Name entries read; damaged: the slots
  // passed over and the File entry. 0 at the end of the folder.
  std::uint32_t bytesTaken = 0;
};

// Parses the entry set at or after byte `slot` of the context's folder
// data: slots that do not start a set are passed over (in
// exfatModeFoldersOnly also the sets of files). Uses and marks the mounted
// volume's allocation map, reads from the mounted volume (a deleted file's
// first cluster for its content checker, a folder's first sector), and sets
// in `out`: deleted, status, end-verified 0, borrowed name 0, kind, first
// cluster, size, attribute, last-accessed time, allocated and the
// no-FAT-chain flag.
ExfatSetResult exfatParseEntrySet(std::uint32_t slot, ScanEntry& out, ExfatListMode mode, ExfatEntrySetContext& context);

// The next usable entry set of the folder from byte `slot` on, as a listing
// walks it: damaged sets are stepped over (each costs only itself). False
// at the end of the folder; otherwise `out` and the context hold the set
// and `slot` has moved past it.
bool exfatNextEntrySet(std::uint32_t& slot, ScanEntry& out, ExfatListMode mode, ExfatEntrySetContext& context);

// The status of a deleted entry set: 110 without an allocation bitmap,
// 245 for a folder or an empty file, 110 for a file below one cluster or
// without a first cluster; otherwise the share (0-100) of its clusters,
// along its chain, that are still free: the first by the bitmap, the others
// by the allocation map (state 0).
std::uint8_t exfatFreeClusterPercent(const MountedVolume& volume, const ScanEntry& entry);

}  // namespace orvicel
