#include "app/startup/program_wiring.h"

#include "disk/vixdisk_library.h"
#include "filesystems/exfat/exfat_file_data.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/other_file_data.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/readers/file_system_readers.h"

namespace orvicel {

ProgramWiring::ProgramWiring()
    : previousOpeners_(setFileSystemOpeners(fileSystemReaders())),
      previousVmdkLibrary_(setVmdkLibrary(&vixDiskLibrary())) {
  installExfatFileData();
  installNtfsFileData();
  vmdkInit();
}

ProgramWiring::~ProgramWiring() {
  vmdkShutdown();
  setVmdkLibrary(previousVmdkLibrary_);
  setNtfsFileData(nullptr);
  setExfatChainAccess(nullptr);
  setFileSystemOpeners(previousOpeners_);
}

}  // namespace orvicel
