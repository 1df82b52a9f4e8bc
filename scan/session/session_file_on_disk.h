// A scan session file on disk. A save writes a file of its own beside the
// target and puts it in place only once it is whole, so neither a failed
// save nor a crash leaves a session without its trailer, and an older
// session of the same name survives a failed save.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "scan/session/session_file.h"

namespace orvicel {

enum class SessionSaveResult {
  saved,
  cannotCreate,
  writeFailed,
  tooLarge,       // see SessionWriteResult::tooLarge
  cannotReplace,  // written, but the file of that name could not be replaced
};

SessionSaveResult saveSessionFile(std::u16string_view path, const ResultLists& lists, const AllocationMap* map,
                                  SessionTrailer& trailer, SessionProgress& progress);

// The file opened for reading (shared), or none when it cannot be opened.
std::unique_ptr<SessionFileBytes> openSessionFile(std::u16string_view path);

}  // namespace orvicel
