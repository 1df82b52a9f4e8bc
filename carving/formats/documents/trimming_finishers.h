// Finishers of pending types whose files carry an end mark but no size:
// Insert GT archives, Kindle e-books (AZW3) and Creo parts. A pending entry
// runs to the type's maximum or the next hit; the finisher names it from its
// first bytes and cuts it after the last end mark it holds.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

void finishInsertGt(RawFinishing& finishing);
void finishAzw3(RawFinishing& finishing);
void finishCreo(RawFinishing& finishing);

}  // namespace orvicel
