/*
 * Properties applies to any record; the other commands apply only to a record that is not a folder
 * and whose kind comes before the dot-record kinds.
 */
#include "app/explorer/row_commands.h"

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

bool rowTakesCommand(const ScanEntry* record, RowCommand command) {
  if (record == nullptr) return false;
  if (command == RowCommand::properties) return true;
  const bool file = (record->attribute & attributeFolder) == 0 && record->kind < entryKindDotRecord;
  return file;
}

}  // namespace orvicel
