// What the FAT and exFAT readers ask of the content checkers when they judge
// a deleted entry: does its first cluster still hold the start of a file of
// the type its extension names, and (FAT32) which high word of the first
// cluster did the delete clear. The checkers install themselves here; until
// they do, no extension has a checker, so a deleted file is "likely
// overwritten" and a FAT32 start cluster keeps the high word it was found
// with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

// A content checker: accepts (non-zero) or rejects (0) the first bytes of a
// cluster for the entry. It may set the entry's end-verified byte and may
// overwrite the buffer, which therefore is at least one cluster, two sectors
// and minTypeCheckerBufferBytes long.
using TypeChecker = int (*)(std::uint32_t cluster, ScanEntry& entry, std::span<std::byte> buffer);

inline constexpr std::size_t minTypeCheckerBufferBytes = 1056;

class EntryChecks {
 public:
  virtual ~EntryChecks() = default;

  // The checker for the extension of the entry's long name; none for an
  // empty name or an extension without one.
  virtual TypeChecker selectTypeChecker(const ScanEntry& entry, std::u16string_view longName);

  // Rebuild the high word of a deleted FAT32 file's or folder's first
  // cluster and set its kind. The file form reads candidate clusters into
  // `workBuffer`, the folder form into `sectorBuffer`.
  virtual void reconstructFat32FileStart(ScanEntry& entry, std::span<std::byte> workBuffer,
                                         std::u16string_view longName);
  virtual void reconstructFat32DirStart(ScanEntry& entry, std::span<std::byte> sectorBuffer);
};

// Runs a checker on a cluster whose first bytes are in the buffer.
int runTypeChecker(std::uint32_t cluster, ScanEntry& entry, std::span<std::byte> buffer, TypeChecker checker);

// Installs the checks (null: the defaults above); returns the one replaced.
EntryChecks* setEntryChecks(EntryChecks* checks);
EntryChecks& entryChecks();

}  // namespace orvicel
