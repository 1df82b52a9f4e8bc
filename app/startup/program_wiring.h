// The composition root: the one place that puts every implementation the
// portable layers ask for behind its interface. The program builds one at
// start-up and keeps it until it exits; the test driver and the tests that
// mount images the way the program does build the same one. What belongs
// to one recovery or one search (the saving dialog's events, the search's
// matcher) is handed in by whoever starts it, not wired here.
#pragma once

#include <memory>
#include <span>

#include "disk/file_system_opener.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/filedata/sink_chunk_writer.h"

namespace orvicel {

class ProgramWiring {
 public:
  // Wires the table of file-system readers the mount opens volumes
  // through, the exFAT chain access and the NTFS file data, and builds the
  // savers' chunk writer and carved-file reader.
  ProgramWiring();
  // Puts back what was wired before.
  ~ProgramWiring();
  ProgramWiring(const ProgramWiring&) = delete;
  ProgramWiring& operator=(const ProgramWiring&) = delete;

  // What the savers of entry data work with (no content search running).
  SavingContext saving() const { return {.writer = writer_, .carved = *carved_}; }

 private:
  std::span<FileSystemOpener* const> previousOpeners_;
  mutable SinkChunkWriter writer_;
  std::unique_ptr<CarvedFileData> carved_;
};

}  // namespace orvicel
