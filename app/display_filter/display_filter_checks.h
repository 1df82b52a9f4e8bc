// The check boxes of the display filter as they are kept between dialogs:
// the dialog can be destroyed and made again with the same state, and the
// start window resets them for every new source.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvicel {

// The state check boxes, in the order the dialog shows them top to bottom
// after Files and Folders.
enum class FilterBox : std::uint8_t {
  files,
  folders,
  deleted,
  existing,
  overwritten,
  likelyOverwritten,
  encrypted,
  compressed,
  ntfsMetafiles,
};
inline constexpr std::size_t filterBoxCount = 9;

struct DisplayFilterChecks {
  std::array<bool, filterBoxCount> checked{};
  // Set once the filter has been read from a dialog: the mask edit is then
  // enabled when the dialog is made again.
  bool filterRead = false;

  bool operator[](FilterBox box) const { return checked[static_cast<std::size_t>(box)]; }
  bool& operator[](FilterBox box) { return checked[static_cast<std::size_t>(box)]; }
  bool operator==(const DisplayFilterChecks&) const = default;
};

// The flag each box stands for in DisplayFilterFlags.
std::int32_t filterBoxFlag(FilterBox box);

// 0x1 (the mask is in force) and the flags of the checked boxes.
std::int32_t displayFilterFlagsOf(const DisplayFilterChecks& checks);

// The state for a newly opened source: everything but the NTFS metafiles,
// and the existing entries as the source and scan mode ask.
DisplayFilterChecks checksForNewSource(bool showExisting);

// Boxes that mean something only on NTFS: unchecked and disabled on any
// other volume, so their flags are never set there.
bool isNtfsOnlyBox(FilterBox box);

// The checks as the dialog shows them on a volume: on a volume that is not
// NTFS the NTFS-only boxes are cleared.
DisplayFilterChecks checksForVolume(DisplayFilterChecks checks, bool ntfsVolume);

// The boxes' stored state, shared by the start window (which resets it)
// and the dialog (which reads and restores it). Main thread only.
DisplayFilterChecks& storedDisplayFilterChecks();

}  // namespace orvicel
