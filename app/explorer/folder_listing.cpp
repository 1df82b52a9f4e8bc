#include "app/explorer/folder_listing.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_enumeration.h"
#include "filesystems/listing/listing_context.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

namespace {

constexpr std::u16string_view parentName = u"..";
// The rows reserved up front at most, whatever a folder announces; a
// bigger folder grows the array as it goes.
constexpr std::size_t maxReservedRows = std::size_t{1} << 20;

bool isRootFolder(const ExploredVolume& explored, const FolderToList& folder, ListingFamily family) {
  if (family == ListingFamily::ntfs && folder.record) return folder.record->mftRecord.get() == ntfsRootRecord;
  return folder.reference == explored.fileSystem.rootFolderReference(explored.volume);
}

// "." and ".." as FAT keeps them on disk (an 8.3 name may keep its blanks).
bool isDiskDotName(std::u16string_view name) {
  const std::size_t end = name.find_last_not_of(u' ');
  const std::u16string_view trimmed = end == std::u16string_view::npos ? name : name.substr(0, end + 1);
  return trimmed == u"." || trimmed == u"..";
}

// Whether a record the reader returned is an entry to show. FAT and exFAT
// hand out the "." and ".." kept on disk; FAT also the volume label and
// entries whose short name it could not use.
bool isShownEntry(const ScanEntry& record, std::u16string_view name, ListingFamily family) {
  if (family == ListingFamily::ntfs) return true;
  if (isDiskDotName(name)) return false;
  return family != ListingFamily::fat || ((record.attribute & attributeVolumeLabel) == 0 &&
                                          record.firstCluster.get() != unusableShortNameCluster);
}

std::u16string_view virtualFolderText(VirtualFolder folder, const VirtualFolderTexts& texts) {
  switch (folder) {
    case VirtualFolder::lostFiles: return texts.lostFiles;
    case VirtualFolder::rebuild: return texts.rebuild;
    case VirtualFolder::rawFiles: return texts.rawFiles;
  }
  return {};
}

// The row an NTFS folder directly inside Lost files or Rebuild opens with
// leads back to that folder, not to the record its ".." names.
void linkNtfsParentRow(ListingBuilder& builder, const ListingRequest& request) {
  const ExplorerPath parent = request.path.parent();
  for (const VirtualFolder folder : {VirtualFolder::lostFiles, VirtualFolder::rebuild}) {
    const ExplorerPath& folderPath = folder == VirtualFolder::lostFiles ? request.lostFilesPath : request.rebuildPath;
    if (!folderPath.empty() && samePath(parent.text(), folderPath.text())) {
      builder.record(0) = ntfsFolderLinkRow(folder);
      builder.rename(0, virtualFolderText(folder, request.texts));
      return;
    }
  }
}

struct Walk {
  bool outOfMemory = false;
  bool cancelled = false;
};

// The fixed rows, then every record the reader returns; the folder's own
// record (the first of kind 6) takes the place of the ".." row made for it.
Walk walkFolder(const ExploredVolume& explored, const ListingRequest& request, bool root, ListingFamily family,
                ListingBuilder& builder, const std::atomic<bool>& cancel, ListingProgress& progress) {
  Walk walk;
  if (root) {
    for (const VirtualFolder folder : virtualFoldersInListOrder) {
      if (!builder.append(virtualFolderRow(folder, family), virtualFolderText(folder, request.texts))) return {true};
    }
  } else {
    const std::uint32_t parent = family == ListingFamily::ntfs
                                     ? ntfsRootFolderRef
                                     : request.chain.parentOfLast().value_or(explored.fileSystem.rootFolderReference(explored.volume));
    if (!builder.append(parentRow(parent, family), parentName)) return {true};
  }
  builder.setFixedCount(static_cast<std::uint32_t>(builder.size()));

  const std::unique_ptr<NamedFolderEnumeration> folder = openFolderEnumeration(explored, request.folder, request.filter);
  if (!folder) return walk;
  builder.reserve(std::min(folder->announcedRows(), maxReservedRows) + builder.size());
  bool ownRecordSeen = false;
  std::uint32_t percentShown = 0;
  do {
    if (cancel.load(std::memory_order_relaxed)) {
      walk.cancelled = true;
      break;
    }
    const ScanEntry& record = folder->record();
    if (record.kind == entryKindDotRecord) {
      if (!root && !ownRecordSeen) builder.record(0) = record;
      ownRecordSeen = true;
    } else if (isShownEntry(record, folder->name(), family)) {
      if (!builder.append(record, folder->name())) {
        walk.outOfMemory = true;
        break;
      }
    }
    const std::uint32_t percent = folder->percentDone();
    if (percent != percentShown) {
      percentShown = percent;
      progress.percentDone(percent);
    }
  } while (folder->advance());
  if (family == ListingFamily::ntfs && !root) linkNtfsParentRow(builder, request);
  return walk;
}

}  // namespace

bool isBigListFolder(const FolderToList& folder, ListingFamily family) {
  if (family != ListingFamily::ntfs) return false;
  if (folder.record) {
    const std::uint64_t record = folder.record->mftRecord.get();
    return record == ntfsLostFilesRecord || record == ntfsRawFilesRecord || record == ntfsRawFilesOfExtensionRecord;
  }
  return folder.reference == ntfsLostFilesFolderRef || folder.reference == ntfsRawFilesFolderRef ||
         folder.reference == ntfsRawFilesOfExtensionFolderRef;
}

std::uint32_t rootFolderReference(const MountedVolume& volume) {
  return fileSystemOf(volume).rootFolderReference(volume);
}

namespace {

// "Out of memory! Try reload/refresh data.": no rows at all.
ListingOutcome outOfMemoryOutcome(ListingFamily family, std::uint32_t reference) {
  ListingOutcome outcome;
  outcome.outOfMemory = true;
  outcome.historyReference = reference;
  outcome.listing = ListingBuilder(family).finish();
  return outcome;
}

ListingOutcome listFolderRows(const ExploredVolume& explored, const ListingRequest& request,
                              const std::atomic<bool>& cancel, ListingProgress& progress) {
  const ListingFamily family = listingFamilyOf(explored.volume.fsKind);
  ListingOutcome outcome;
  outcome.historyReference = request.folder.reference;
  ListingBuilder builder(family);

  if (family != ListingFamily::ntfs && request.folder.reference == brokenFolderReference) {
    // Nothing of it can be read: the one row leads back up.
    const std::uint32_t parent = request.chain.parentOfLast().value_or(explored.fileSystem.rootFolderReference(explored.volume));
    builder.append(parentRow(parent, family), parentName);
    builder.setFixedCount(1);
    outcome.listing = builder.finish();
    return outcome;
  }

  outcome.root = isRootFolder(explored, request.folder, family);
  Walk walk;
  {
    // The scans append to the lists only under this lock, so the walk sees
    // every list whole.
    const std::lock_guard guard(explored.exploration.lists.resultsWalkLock);
    walk = walkFolder(explored, request, outcome.root, family, builder, cancel, progress);
  }
  if (walk.outOfMemory) {
    ListingOutcome failed = outOfMemoryOutcome(family, request.folder.reference);
    failed.root = outcome.root;
    return failed;
  }
  outcome.cancelled = walk.cancelled;
  // The rows are copies: they sort without holding up the scans.
  sortEntries(builder.rows(), builder.names(), family, builder.fixedCount(), request.sortColumn, request.sortState);
  outcome.listing = builder.finish();
  return outcome;
}

}  // namespace

ListingOutcome listFolder(const ExploredVolume& explored, const ListingRequest& request,
                          const std::atomic<bool>& cancel, ListingProgress& progress) {
  // The FAT listing rates the entries it lists (existing files too) only
  // while it knows the explorer, not a search, is listing.
  const ExplorerListingRun running;
  try {
    return listFolderRows(explored, request, cancel, progress);
  } catch (const std::bad_alloc&) {
    // A folder too big for the memory left (the rows, their sorting, a
    // reader's buffers): the rows made so far are already freed, and the
    // explorer says "out of memory" rather than losing the program.
    return outOfMemoryOutcome(listingFamilyOf(explored.volume.fsKind), request.folder.reference);
  }
}

}  // namespace orvicel
