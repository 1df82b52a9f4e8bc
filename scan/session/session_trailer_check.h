// Whether a trailer read from a file may be believed. Everything the load
// would act on is checked before any of it reaches the live state: a
// damaged or foreign file is refused as a whole.
#pragma once

#include <cstdint>

#include "scan/session/session_trailer.h"

namespace orvicel {

enum class SessionTrailerProblem {
  none,
  notASession,      // magic or format version
  blockOutsideFile, // a block's bytes do not lie between the file's start and the trailer
  impossibleLength, // a block longer than its stored bytes can decode to
  emptyWithBytes,   // a block of length 0 with bytes stored behind it
  blocksOutOfPlace, // the blocks do not follow each other from the file's start up to the trailer
  partialRecords,   // a list block whose length is no whole number of records
  countTooLarge,    // a count beyond its array
  badFlag,          // a yes/no field or the scan mode out of range
  unterminatedText, // a text field without its zero unit
  impossiblePlace,  // the volume's (or a found partition's) sector size is none a disk has, or its sectors pass 2^64 bytes
  changedHead,      // the trailer's head no longer has the checksum it was written with
};

SessionTrailerProblem checkSessionTrailer(const SessionTrailer& trailer, std::uint64_t fileBytes);

}  // namespace orvicel
