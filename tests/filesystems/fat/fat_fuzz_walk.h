// The folder walk the FAT fuzz targets share: every folder reachable from
// the root of the test disk's mounted volume listed with find-first and
// find-next (the two list modes in turn), its path built, each folder
// entered once and no deeper than a few levels. A folder that yields more
// records than a folder can hold traps.
#pragma once

#include <cstdint>

namespace orvicel::test {

void walkFatFolders(std::uint32_t rootFolderId);

}  // namespace orvicel::test
