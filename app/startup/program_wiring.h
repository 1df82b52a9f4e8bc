// The composition root: the one place that puts every implementation the
// portable layers ask for behind its interface. The program builds one at
// start-up and keeps it until it exits; the test driver and the tests that
// mount images the way the program does build the same one. What belongs
// to one recovery or one search (the saving dialog's events, the search's
// matcher) is handed in by whoever starts it, not wired here.
#pragma once

#include <atomic>
#include <memory>
#include <span>

#include "carving/analysis/text_detection_contract.h"
#include "disk/file_system_opener.h"
#include "disk/source_services.h"
#include "disk/vmdk_source.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/filedata/sink_chunk_writer.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/result_lists.h"

namespace orvicel {

class ProgramWiring {
 public:
  // Wires the table of file-system readers the mount opens volumes
  // through, starts the VMDK library, and builds the savers' chunk writer
  // and carved-file reader. `driveSize` is how the system reports a drive
  // letter's file-system size, `encryptedImport` how it re-creates
  // encrypted NTFS files (none off Windows, or where the system cannot);
  // the import outlives the wiring.
  explicit ProgramWiring(FileSystemSizeQuery driveSize = nullptr, EncryptedFileImport* encryptedImport = nullptr);
  // Shuts the VMDK library down and puts back the readers' table wired
  // before.
  ~ProgramWiring();
  ProgramWiring(const ProgramWiring&) = delete;
  ProgramWiring& operator=(const ProgramWiring&) = delete;

  // What the program's sources are opened with: every source that may
  // open an image, a VMDK or a drive letter is handed these before it is
  // mounted. They live as long as the wiring.
  SourceServices sourceServices() const { return {.vmdk = &vmdk_, .fileSystemSize = driveSize_}; }

  // What the savers of entry data work with (no content search running).
  SavingContext saving() const {
    return {.writer = writer_, .carved = *carved_, .encryptedImport = encryptedImport_};
  }

  // The checks an exploration's FAT and exFAT listings judge deleted
  // entries by: the content checkers and the start-cluster validation,
  // which caches its results in the exploration's lists. They live as long
  // as the lists.
  std::unique_ptr<EntryChecks> entryChecksFor(ResultLists& lists) const;

  // What a carving scan's text pass asks whether a unit starts text; it
  // stops measuring at the scan's stop requests.
  std::unique_ptr<RawTextDetector> makeTextDetection(const std::atomic<bool>& abortAll,
                                                     const std::atomic<bool>& abortSaving) const;

 private:
  FileSystemTable previousTable_;
  StartedVmdkLibrary vmdk_;
  FileSystemSizeQuery driveSize_;
  EncryptedFileImport* encryptedImport_;
  mutable SinkChunkWriter writer_;
  std::unique_ptr<CarvedFileData> carved_;
};

}  // namespace orvicel
