// The colour a row's text is drawn in, by the state of what it stands for.
#pragma once

#include "app/colors/display_colors.h"
#include "app/explorer/listing.h"

namespace orvicel {

// The colours of the virtual folders (not configurable): Lost files and
// Rebuild, and the RAW files.
inline constexpr ColorRef folderNodeColor = 0x00D09B05;
inline constexpr ColorRef rawFilesNodeColor = 0x009BD005;

// `name` is the row's display name (NTFS metafile names start with '$').
ColorRef entryColor(const ScanEntry& record, std::u16string_view name, const ListingRules& rules,
                    const DisplayColors& colors);

}  // namespace orvicel
