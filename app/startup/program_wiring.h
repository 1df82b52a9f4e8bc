// The composition root: the one place that puts every implementation the
// portable layers ask for behind its interface. The program builds one at
// start-up and keeps it until it exits; the test driver and the tests that
// mount images the way the program does build the same one. Interfaces
// whose implementation is a later part of the program (the content
// checkers, the recovery's writer and events, carved-file data, the content
// matcher, the carving's text detection) keep their named stand-ins until
// those parts exist.
#pragma once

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

  // What the carving engine's text pass asks whether a unit starts text.
  RawTextDetector& rawTextDetector() const { return *textDetector_; }

 private:
  std::span<FileSystemOpener* const> previousOpeners_;
  std::unique_ptr<RawTextDetector> textDetector_;
};

}  // namespace orvicel
