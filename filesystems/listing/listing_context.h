// What the folder listings read of the explorer around them (the result
// lists they are handed): the explorer's listing flag, the volume's display text (named by
// the "." record of the list folders) and where a Rebuild build reports its
// progress. Set by the explorer (and by tests) while no listing runs.
#pragma once

#include <cstdint>

#include "filesystems/store/rebuild_list.h"

namespace orvicel {

// On while the explorer's folder listing runs; off while a search builds its
// results. Deleted FAT entries get a computed status only while it is on.
void setExplorerListing(bool on);
bool explorerListing();

// Handle of the volume's display text in the explorer's names (borrowed by
// the "." record of the list folders).
void setVolumeTextHandle(std::uint32_t handle);
std::uint32_t volumeTextHandle();

// Where opening Rebuild reports the build of the RebuildList; null: nowhere.
void setRebuildProgress(RebuildProgress* progress);
RebuildProgress* rebuildProgress();

}  // namespace orvicel
