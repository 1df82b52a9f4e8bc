// The composition root: the one place that puts every implementation the
// portable layers ask for behind its interface. The program builds one at
// start-up and keeps it until it exits; the test driver and the tests that
// mount images the way the program does build the same one. Interfaces
// whose implementation is a later part of the program (the recovery's
// writer and events, carved-file data, the content matcher) keep their
// named stand-ins until those parts exist.
#pragma once

#include <memory>
#include <span>

#include "disk/file_system_opener.h"
#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/result_lists.h"

namespace orvicel {

class ProgramWiring {
 public:
  // Wires the table of file-system readers the mount opens volumes
  // through, the exFAT chain access and the NTFS file data.
  ProgramWiring();
  // Puts back what was wired before.
  ~ProgramWiring();
  ProgramWiring(const ProgramWiring&) = delete;
  ProgramWiring& operator=(const ProgramWiring&) = delete;

  // The checks an exploration's FAT and exFAT listings judge deleted
  // entries by: the content checkers and the start-cluster validation,
  // which caches its results in the exploration's lists. They live as long
  // as the lists.
  std::unique_ptr<EntryChecks> entryChecksFor(ResultLists& lists) const;

 private:
  std::span<FileSystemOpener* const> previousOpeners_;
};

}  // namespace orvicel
