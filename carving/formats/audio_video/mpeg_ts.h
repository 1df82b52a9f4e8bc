// MPEG transport streams: 188-byte packets, each starting with the sync
// byte 'G'. The stream is probed 128 packets at a time, then packet by
// packet where the sync byte stops.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// Streams of 128 KiB or less are too short to tell from noise that happens
// to hold three sync bytes.
RawSize analyseMpegTs(RawAnalysis& analysis);

}  // namespace orvicel
