#include "app/startup/program_wiring.h"

#include "carving/start_cluster/start_cluster_validation.h"
#include "filesystems/exfat/exfat_file_data.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/other_file_data.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/readers/file_system_readers.h"

namespace orvicel {

ProgramWiring::ProgramWiring() : previousOpeners_(setFileSystemOpeners(fileSystemReaders())) {
  installExfatFileData();
  installNtfsFileData();
}

std::unique_ptr<EntryChecks> ProgramWiring::entryChecksFor(ResultLists& lists) const {
  return std::make_unique<StartClusterValidation>(lists);
}

ProgramWiring::~ProgramWiring() {
  setNtfsFileData(nullptr);
  setExfatChainAccess(nullptr);
  setFileSystemOpeners(previousOpeners_);
}

}  // namespace orvicel
