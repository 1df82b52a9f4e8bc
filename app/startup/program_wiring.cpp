#include "app/startup/program_wiring.h"

#include "filesystems/exfat/exfat_file_data.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/other_file_data.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"

namespace orvicel {

ProgramWiring::ProgramWiring() : previousSearch_(setStructureSearch(&structureSearch_)) {
  installExfatFileData();
  installNtfsFileData();
}

ProgramWiring::~ProgramWiring() {
  setNtfsFileData(nullptr);
  setExfatChainAccess(nullptr);
  setStructureSearch(previousSearch_);
}

}  // namespace orvicel
