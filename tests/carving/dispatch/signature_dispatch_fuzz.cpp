// Any 4 KiB unit through both tiers of recognition. Besides running clean
// under the sanitizers:
//   - startsKnownFile agrees with the dispatch of a scan with RAW analysis on;
//   - a unit is given only a type that is dispatched itself (never a
//     sentinel, never a type that only an analyser produces), and the slot
//     tier only a type whose row carries a signature of the unit's first
//     two bytes;
//   - with RAW analysis off nothing but the boot-sector slot answers, and
//     that slot answers exactly for units beginning 55 AA.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "carving/dispatch/empty_unit.h"
#include "carving/dispatch/recognition.h"
#include "carving/types/catalogue.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvicel;
  static const RawSignatureTable rawOn(true);
  static const RawSignatureTable rawOff(false);

  std::array<std::uint8_t, 4096> unit{};
  std::memcpy(unit.data(), data, size < unit.size() ? size : unit.size());
  const RawUnitHead head(unit.data(), rawUnitHeadBytes);

  volatile bool empty = isEmptyUnit(head);
  (void)empty;

  const RawRecognition on = recogniseUnit(rawOn, head);
  const RawRecognition off = recogniseUnit(rawOff, head);
  check(startsKnownFile(head) == (on.type != noRawType));
  if (on.type != noRawType) {
    const RawFileType* type = findRawType(on.type);
    check(type != nullptr && on.type != rawClosingSentinel);
    check(type->sizing != RawSizing::outcomeOnly);
  }
  const RawTypeIndex slotType = rawOn.check(head);
  if (slotType != noRawType && slotType != bootSectorCandidate) {
    const RawSignatures& signatures = findRawType(slotType)->signatures;
    bool carriesWord = false;
    for (std::size_t i = 0; i < signatures.count; ++i) {
      carriesWord = carriesWord || signatures.items[i].word == firstWordOf(unit[0], unit[1]);
    }
    check(carriesWord);
  }
  const bool bootWord = unit[0] == 0xEB && unit[1] == 0x52;
  check(on.bootSectorCandidate == bootWord && off.bootSectorCandidate == bootWord);
  check(off.type == noRawType);
  return 0;
}
