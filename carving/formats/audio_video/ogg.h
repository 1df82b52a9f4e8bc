// Ogg streams: a run of pages, each "OggS" with its segment table. A file
// ends once every logical stream that began in it has ended. The walk goes
// only over pages whose checksum holds: a damaged page ends it.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseOgg(RawAnalysis& analysis);

}  // namespace orvicel
