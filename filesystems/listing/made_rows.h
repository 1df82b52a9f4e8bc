// The record every row the explorer makes itself starts from (a virtual
// folder, a link up to one, a folder's ".."): a folder, in use, named by
// the listing rather than by a name of its own.
#pragma once

#include <cstdint>

#include "filesystems/store/scan_entry.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

inline ScanEntry madeFolderRow(std::uint8_t kind) {
  ScanEntry record;
  record.kind = kind;
  record.attribute = attributeFolder;
  record.status = entryStatusUnparsed;
  record.borrowedName = 1;
  record.allocated = 1;
  return record;
}

}  // namespace orvicel
