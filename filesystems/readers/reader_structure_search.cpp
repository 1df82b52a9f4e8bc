#include "filesystems/readers/reader_structure_search.h"

#include "filesystems/exfat/exfat_structure_search.h"
#include "filesystems/fat/fat_structure_search.h"

namespace orvicel {

int ReaderStructureSearch::mountFat16WithoutBootSector(MountedVolume& volume) {
  return orvicel::mountFat16WithoutBootSector(volume);
}

int ReaderStructureSearch::mountFat32WithoutBootSector(MountedVolume& volume) {
  return orvicel::mountFat32WithoutBootSector(volume);
}

int ReaderStructureSearch::mountExfatWithoutBootSector(MountedVolume& volume) {
  return orvicel::mountExfatWithoutBootSector(volume);
}

}  // namespace orvicel
