// The composition root: the one place that puts every implementation the
// portable layers ask for behind its interface. The program builds one at
// start-up and keeps it until it exits; the test driver and the tests that
// mount images the way the program does build the same one. Interfaces
// whose implementation is a later part of the program (the content
// checkers, the recovery's writer and events, carved-file data, the content
// matcher) keep their named stand-ins until those parts exist.
#pragma once

#include <span>

#include "disk/file_system_opener.h"
#include "disk/vmdk_source.h"

namespace orvicel {

class ProgramWiring {
 public:
  // Wires the table of file-system readers the mount opens volumes
  // through, the exFAT chain access, the NTFS file data and the VMDK
  // library, which it starts.
  ProgramWiring();
  // Shuts the VMDK library down and puts back what was wired before.
  ~ProgramWiring();
  ProgramWiring(const ProgramWiring&) = delete;
  ProgramWiring& operator=(const ProgramWiring&) = delete;

 private:
  std::span<FileSystemOpener* const> previousOpeners_;
  VmdkLibrary* previousVmdkLibrary_ = nullptr;
};

}  // namespace orvicel
