// DirHandle: the state of one folder enumeration (find-first, find-next
// until the end, close), shared by the FAT, exFAT and NTFS listings. It owns what
// it reads: the folder's data, a work buffer for single-cluster checks, the
// caller's name mask split into its own slots, and the long name of the
// record last parsed from disk.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/listing/name_mask.h"
#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {

class EntryChecks;
struct MountedVolume;

// What a find-next gives: another record in the caller's record, or the end
// of the folder (nothing more passes the filter, or the folder changed).
enum class FindNext : std::uint8_t {
  end,
  found,
};

// Units of the long-name buffer: 255 units of name, room for a terminator
// and for what a parser may write past a name before it cuts it.
inline constexpr std::size_t dirHandleLongNameUnits = 528;

struct DirHandle {
  // The volume the folder lies on (lists: the volume explored).
  MountedVolume* volume = nullptr;
  // What judges the deleted entries of on-disk folders.
  EntryChecks* checks = nullptr;
  // A cluster, 1 for the fixed FAT12/16 root, or a VirtualFolderId.
  std::uint32_t folderId = 0;
  // On-disk folders: byte offset of the current entry's first slot; lists:
  // index of the next record.
  std::uint32_t position = 0;
  // On-disk folders: bytes the current entry takes; lists: 1.
  std::uint32_t step = 0;
  // On-disk folders: bytes of folder data; lists: records when the
  // enumeration started, plus one.
  std::uint32_t size = 0;

  // The folder's data, private to the handle (parsers may write into it).
  std::vector<std::uint8_t> folder;
  // Single clusters read for checks: at least one cluster, two sectors and
  // what a content checker needs.
  std::vector<std::byte> work;

  NameMask mask;
  std::int32_t filterFlags = noDisplayFilter;

  // The name of the current on-disk entry (long name, else the 8.3 name).
  std::array<char16_t, dirHandleLongNameUnits> longName{};
  std::uint32_t longNameLength = 0;

  // 1 when the current record is a copy from a list (its name is in the
  // list's names), 0 when it was parsed from disk (its name is above).
  std::uint32_t recordFromList = 0;
  // Set by a caller after find-first: find-next then returns every record.
  std::uint32_t noFilter = 0;

  // List folders: the lists and the names of their records.
  ResultLists* lists = nullptr;

  std::u16string_view currentLongName() const { return {longName.data(), longNameLength}; }
  void setLongName(std::u16string_view name);
  void clearLongName() { setLongName({}); }

  // Sizes the work buffer for clusters of `clusterBytes` on sectors of
  // `sectorBytes`: `clusters` clusters, never less than two sectors and the
  // least a content checker reads.
  void allocateWork(std::uint32_t clusterBytes, std::uint32_t sectorBytes, std::uint32_t clusters);
  std::span<std::byte> workBuffer() { return work; }

  // The folder data a walk may read: never past the buffer, whatever size says.
  std::uint32_t dataBytes() const { return static_cast<std::uint32_t>(std::min<std::size_t>(size, folder.size())); }
  std::span<std::uint8_t> folderData() { return {folder.data(), dataBytes()}; }
};

// The name a record is filtered and shown by: the generated name of a
// carved record, the list's name of a list copy, else the handle's long
// name. `scratch` holds a generated name.
std::u16string_view recordNameForFilter(const ScanEntry& entry, const DirHandle& handle, std::u16string& scratch);

// Bytes a caller needs for an array of `records` ScanEntry records, clamped
// to what the 32-bit output holds.
std::int32_t scanEntryArrayBytes(std::uint64_t records);

}  // namespace orvicel
