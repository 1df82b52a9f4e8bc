// What the FAT and exFAT readers ask of the content checkers when they judge
// a deleted entry: does its first cluster still hold the start of a file of
// the type its extension names, and (FAT32) which high word of the first
// cluster did the delete clear. The readers are handed an implementation
// with the folder they list; a listing without content checks hands an
// implementation that says so by its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct MountedVolume;

// One content checker, chosen by an extension. The readers only pass it back
// to the checks that chose it; null means the extension has none.
struct ContentChecker;
using TypeChecker = const ContentChecker*;

// The least a checker's buffer holds besides one cluster and two sectors.
inline constexpr std::size_t minTypeCheckerBufferBytes = 1056;

class EntryChecks {
 public:
  virtual ~EntryChecks() = default;

  // The checker for the extension of a long name; null for a name without
  // an extension or an extension without a checker.
  virtual TypeChecker selectTypeChecker(std::u16string_view longName) const = 0;

  // Whether the cluster whose first bytes are in `buffer` starts a file of
  // the checker's type. It may read more of the volume into the buffer,
  // which is at least one cluster, two sectors and minTypeCheckerBufferBytes
  // long; it may set the entry's end-verified byte and mark the volume's
  // allocation map when the file's end is where its size says.
  virtual bool runTypeChecker(MountedVolume& volume, std::uint32_t cluster, ScanEntry& entry,
                              std::span<std::byte> buffer, TypeChecker checker) = 0;

  // Rebuild the high word of a deleted FAT32 file's or folder's first
  // cluster on `volume` and set its kind. The file form reads candidate
  // clusters into `workBuffer` (as large as runTypeChecker needs), the folder
  // form into `sectorBuffer` (at least one sector).
  virtual void reconstructFat32FileStart(MountedVolume& volume, ScanEntry& entry, std::span<std::byte> workBuffer,
                                         std::u16string_view longName) = 0;
  virtual void reconstructFat32DirStart(MountedVolume& volume, ScanEntry& entry, std::span<std::byte> sectorBuffer) = 0;
};

}  // namespace orvicel
