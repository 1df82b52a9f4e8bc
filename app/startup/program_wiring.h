// The composition root: the one place that puts every implementation the
// portable layers ask for behind its interface. The program builds one at
// start-up and keeps it until it exits; the test driver and the tests that
// mount images the way the program does build the same one. Interfaces
// whose implementation is a later part of the program (the content
// checkers, the recovery's writer and events, carved-file data, the content
// matcher) keep their named stand-ins until those parts exist.
#pragma once

#include <atomic>
#include <memory>
#include <span>

#include "carving/analysis/text_detection_contract.h"
#include "disk/file_system_opener.h"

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

  // What a carving scan's text pass asks whether a unit starts text; it
  // stops measuring at the scan's stop requests.
  std::unique_ptr<RawTextDetector> makeTextDetection(const std::atomic<bool>& abortAll,
                                                     const std::atomic<bool>& abortSaving) const;

 private:
  std::span<FileSystemOpener* const> previousOpeners_;
};

}  // namespace orvicel
