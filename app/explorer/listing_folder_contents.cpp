/*
 * Walks a checked folder's entries for recovery through the explorer's own enumeration. It holds
 * the walk lock for the whole walk and reports each entry to the recovery callback, together with
 * whether it is a folder.
 */
#include "app/explorer/listing_folder_contents.h"

#include <mutex>

#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_enumeration.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

bool isDotName(std::u16string_view name) { return name == u"." || name == u".."; }

}  // namespace

void ListingFolderContents::listFolder(const ScanEntry& folder, const Found& found) {
  const std::lock_guard guard(explored_.exploration.lists.resultsWalkLock);
  const std::unique_ptr<NamedFolderEnumeration> entries =
      openFolderEnumeration(explored_, {.reference = rowFolderReference(folder), .record = folder}, {});
  // When there is no enumeration for the folder, nothing is reported.
  if (!entries) return;
  do {
    const ScanEntry& record = entries->record();
    // In a do-while, continue still runs advance(), so skipping a dot row does not end the walk.
    if (record.kind == entryKindDotRecord || isDotName(entries->name())) continue;
    found(record, entries->name(), isFolder(record));
  } while (entries->advance());
}

std::uint64_t ListingFolderContents::folderKey(const ScanEntry& folder) const {
  // Folders listed through the parent index are known by their record.
  return explored_.fileSystem.listsThroughParentIndex() ? folder.mftRecord.get() : rowFolderReference(folder);
}

}  // namespace orvicel
