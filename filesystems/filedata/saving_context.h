// What a saver of an entry's data works with besides the volume: the writer
// its chunks go through, the reader of carved entries' data and, while a
// content search runs, that search's matcher. The program builds one at
// start-up (ProgramWiring::saving); the search hands a copy with its
// matcher set.
#pragma once

#include "filesystems/filedata/content_matcher.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/filedata/recovery_hooks.h"

namespace orvicel {

class EncryptedFileImport;

struct SavingContext {
  ChunkWriter& writer;
  CarvedFileData& carved;
  // Set: a saver handed neither an output file nor a buffer streams the
  // file to this matcher (search mode). Unset: such a saver reads nothing.
  ContentMatcher* matcher = nullptr;
  // How the system re-creates encrypted NTFS files on an NTFS output; none
  // where it cannot, and then they are not saved.
  EncryptedFileImport* encryptedImport = nullptr;
};

}  // namespace orvicel
