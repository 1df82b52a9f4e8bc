// The second tier of type recognition, for formats whose first word says
// nothing: fields at known offsets of the head, tried in a fixed order.
#pragma once

#include "carving/analysis/analyser_contract.h"
#include "carving/dispatch/unit_head.h"

namespace orvicel {

// The type of the first rule that holds, or noRawType. Looks at the head
// only (up to byte 376).
RawTypeIndex detectByHeaderFields(RawUnitHead head);

}  // namespace orvicel
