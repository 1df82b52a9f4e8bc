// Whether the Recycle Bin holds freshly deleted items: the items the shell
// lists, matched against the information files on the drives. Files deleted
// less than a day ago are far easier to restore from the bin than by
// recovery, which is why the start window points at the bin then.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/recycle_bin/recycle_bin_info.h"
#include "app/start_window/recycle_bin_check.h"

namespace orvicel {

// An item as the shell lists it: the folder it was deleted from and its
// display name there (without its extension when the user hides known
// extensions).
struct RecycleBinItem {
  std::u16string originalFolder;
  std::u16string displayName;
};

inline constexpr std::uint64_t fileTimeUnitsPerSecond = 10'000'000;
inline constexpr std::uint64_t freshDeletionSeconds = 24 * 60 * 60;

// True when the information file describes the item: the item's folder and
// name make the file's whole original path, or that path without its
// extension, ignoring case. A path that merely begins with the item's text
// ("C:\Docs\report" for the file "C:\Docs\report 2019.pdf") is another file.
bool describesItem(const RecycleBinInfo& info, const RecycleBinItem& item);

// empty without items; holdsFreshFiles when an information file deleted
// less than a day before now (FILETIME) describes a listed item, else
// holdsFiles. A deletion time after now (the clock was set back) is not
// fresh.
RecycleBinState judgeRecycleBin(std::span<const RecycleBinItem> items, std::span<const RecycleBinInfo> infos,
                                std::uint64_t now);

}  // namespace orvicel
