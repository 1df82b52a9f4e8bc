// The checksums a session file carries in its trailer's spare room: one
// of the trailer's head and one of each block's stored bytes. They catch
// a changed byte that would still decode (a flipped size in a list, a
// count, the scan's position); a file without them is judged by its
// structure alone.
#pragma once

#include <cstdint>
#include <span>

#include "scan/session/session_file.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

// The CRC of the trailer's head: everything before the checksums.
std::uint32_t sessionHeadChecksum(const SessionTrailer& trailer);

bool hasSessionChecksums(const SessionTrailer& trailer);

// Whether the head still has the checksum it was written with (true for a
// file written without checksums).
bool sessionHeadIntact(const SessionTrailer& trailer);

// Whether the stored bytes of block `id` still have their checksum (true
// for a file written without checksums). False also when they cannot be
// read.
bool sessionBlockIntact(SessionFileBytes& file, const SessionTrailer& trailer, SessionBlockId id);

}  // namespace orvicel
