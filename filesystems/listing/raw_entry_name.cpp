/*
 * Uses the lists' own formatter when there is one; otherwise it builds "FILE" followed by the
 * decimal carved number, so number 12 gives FILE12.
 */
#include "filesystems/listing/raw_entry_name.h"

#include <string>

#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

std::u16string listedRawEntryName(const ScanEntry& entry, const ResultLists* lists) {
  if (lists != nullptr && lists->rawEntryName != nullptr) return lists->rawEntryName(entry);
  const std::string digits = std::to_string(carvedFileNumber(entry));
  std::u16string name = u"FILE";
  name.append(digits.begin(), digits.end());
  return name;
}

}  // namespace orvicel
