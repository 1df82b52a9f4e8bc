// The system's re-creation of an EFS-encrypted file from its raw import
// stream. Only the system can do it (it alone knows how to take the key
// records in); behind this interface the saving stays portable. The
// program's goes through the Windows raw EFS routines; tests hand fakes.
#pragma once

#include <string_view>

#include "filesystems/ntfs/efs/efs_import_stream.h"

namespace orvicel {

class EncryptedFileImport {
 public:
  virtual ~EncryptedFileImport() = default;

  // Whether `path` would lie on an NTFS volume, the only kind that holds an
  // encrypted file.
  virtual bool onNtfsVolume(std::u16string_view path) = 0;

  // Creates the encrypted file `path`, which does not exist yet, from the
  // stream, read piece by piece to its end. False when the system refused
  // or the stream failed; what a failed import left at `path` is the
  // caller's to remove.
  virtual bool importFile(std::u16string_view path, EfsImportStream& stream) = 0;
};

}  // namespace orvicel
