/*
 * Returns the name a row is shown by, falling back to a formatted RAW name or a lost-files lookup.
 */
#include "app/explorer/listed_record_name.h"

#include "carving/engine/raw_entry_naming.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {

std::u16string listedRecordName(const ResultLists& lists, std::uint32_t folderId, const ScanEntry& record,
                                std::u16string_view handleName) {
  if (!handleName.empty() || !isListFolder(folderId)) return std::u16string(handleName);
  if (isRawListFolder(folderId)) return formatRawEntryName(record, lists.rawNames);
  // A name missing from the lost names gives an empty name rather than failing.
  return std::u16string(lists.lostNames.find(record.name.get()).value_or(std::u16string_view{}));
}

}  // namespace orvicel
