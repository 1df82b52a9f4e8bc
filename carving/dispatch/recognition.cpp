/*
 * Joins the two tiers: a slot's type answer ends recognition, a boot-sector answer sets the flag
 * and falls through, and the header-field tier runs only while RAW analysis is on.
 */
#include "carving/dispatch/recognition.h"

#include "carving/dispatch/header_fields.h"

namespace orvicel {

RawRecognition recogniseUnit(const RawSignatureTable& table, RawUnitHead head) {
  RawRecognition recognition;
  const RawTypeIndex slotAnswer = table.check(head);
  if (slotAnswer == bootSectorCandidate) {
    recognition.bootSectorCandidate = true;  // and still a candidate for the second tier
  } else if (slotAnswer != noRawType) {
    recognition.type = slotAnswer;
    return recognition;
  }
  if (table.rawAnalysis()) recognition.type = detectByHeaderFields(head);
  return recognition;
}

bool startsKnownFile(RawUnitHead head) {
  // Built once with RAW analysis on, so the look-ahead ignores the scan's own setting.
  static const RawSignatureTable everySlot(true);
  return recogniseUnit(everySlot, head).type != noRawType;
}

}  // namespace orvicel
