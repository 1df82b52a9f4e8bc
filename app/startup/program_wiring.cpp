/*
 * Builds the program-wide services once. The constructor installs the file-system reader table,
 * keeps the table it replaced, and starts the VMDK library. The factory methods then hand out
 * entry checks bound to an exploration's lists and text detectors bound to a scan's abort flags.
 */
#include "app/startup/program_wiring.h"

#include "carving/engine/raw_file_saver.h"
#include "carving/start_cluster/start_cluster_validation.h"
#include "carving/text/text_detection.h"
#include "disk/vixdisk_library.h"
#include "filesystems/readers/file_system_readers.h"

namespace orvicel {

ProgramWiring::ProgramWiring(FileSystemSizeQuery driveSize, EncryptedFileImport* encryptedImport)
    : previousTable_(setFileSystemTable(fileSystemReaders())),
      vmdk_(vixDiskLibrary()),
      driveSize_(driveSize),
      encryptedImport_(encryptedImport),
      carved_(std::make_unique<RawFileSaver>()) {}

std::unique_ptr<EntryChecks> ProgramWiring::entryChecksFor(ResultLists& lists) const {
  return std::make_unique<StartClusterValidation>(lists);
}

// Restoring the kept table undoes the constructor's install, so the readers wired before this
// object are active again once it is gone.
ProgramWiring::~ProgramWiring() { setFileSystemTable(previousTable_); }

std::unique_ptr<RawTextDetector> ProgramWiring::makeTextDetection(const std::atomic<bool>& abortAll,
                                                                  const std::atomic<bool>& abortSaving) const {
  return std::make_unique<TextDetection>(TextScanFlags{.abortAll = abortAll, .abortSaving = abortSaving});
}

}  // namespace orvicel
