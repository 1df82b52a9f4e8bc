// What a unit is, by the two tiers of recognition together.
#pragma once

#include "carving/dispatch/signature_table.h"

namespace orvicel {

struct RawRecognition {
  RawTypeIndex type = noRawType;
  // The boot-sector slot matched: the unit goes to the NTFS boot-sector probe.
  bool bootSectorCandidate = false;
};

// The type a hit on this unit gets: its slot's answer, else, while RAW
// analysis is on, the header fields'.
RawRecognition recogniseUnit(const RawSignatureTable& table, RawUnitHead head);

// Whether the unit begins a file of a known type, whatever the settings: a
// look-ahead that analysers use to stop at the next file. It has no effect;
// in particular a boot sector met here is not reported.
bool startsKnownFile(RawUnitHead head);

}  // namespace orvicel
