// The name a carved (RAW) record is shown and filtered by. The carving side
// installs the real formatter (found names, type extensions); until it does,
// a carved record is named "FILE" and its number within its type.
#pragma once

#include <string>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

using RawEntryNameFormatter = std::u16string (*)(const ScanEntry& entry);

// Installs a formatter (null: the plain default); returns the one replaced.
RawEntryNameFormatter setRawEntryNameFormatter(RawEntryNameFormatter formatter);

std::u16string formatRawEntryName(const ScanEntry& entry);

}  // namespace orvicel
