#include "app/explorer/folder_listing.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "app/explorer/explorer_rows.h"
#include "app/explorer/folder_enumeration.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

namespace {

constexpr std::u16string_view parentName = u"..";
// The rows reserved up front at most, whatever a folder announces; a
// bigger folder grows the array as it goes.
constexpr std::size_t maxReservedRows = std::size_t{1} << 20;

std::u16string_view virtualFolderText(VirtualFolder folder, const VirtualFolderTexts& texts) {
  switch (folder) {
    case VirtualFolder::lostFiles: return texts.lostFiles;
    case VirtualFolder::rebuild: return texts.rebuild;
    case VirtualFolder::rawFiles: return texts.rawFiles;
  }
  return {};
}

// Where the file system links them, the row a folder directly inside Lost
// files or Rebuild opens with leads back to that folder, not to the record
// its ".." names.
void linkParentRowToVirtualFolder(ListingBuilder& builder, const ListingRequest& request, const ListingRules& rules) {
  const ExplorerPath parent = request.path.parent();
  for (const VirtualFolder folder : {VirtualFolder::lostFiles, VirtualFolder::rebuild}) {
    const ExplorerPath& folderPath = folder == VirtualFolder::lostFiles ? request.lostFilesPath : request.rebuildPath;
    if (!folderPath.empty() && samePath(parent.text(), folderPath.text())) {
      const std::optional<ScanEntry> link = rules.folderLinkRow(virtualFolderId(folder));
      if (!link) return;
      builder.record(0) = *link;
      builder.rename(0, virtualFolderText(folder, request.texts));
      return;
    }
  }
}

// Where a ".." row leads before the folder's own record (if its file
// system reads one) takes its place.
std::uint32_t parentRowReference(const ExploredVolume& explored, const ListingRequest& request,
                                 const ListingRules& rules) {
  const std::uint32_t root = explored.fileSystem.rootFolderReference(explored.volume);
  return rules.leadsUpByPath() ? request.chain.parentOfLast().value_or(root) : root;
}

struct Walk {
  bool outOfMemory = false;
  bool cancelled = false;
};

// The fixed rows, then every record the reader returns; the folder's own
// record (the first of kind 6) takes the place of the ".." row made for it.
Walk walkFolder(const ExploredVolume& explored, const ListingRequest& request, bool root, ListingBuilder& builder,
                const std::atomic<bool>& cancel, ListingProgress& progress) {
  const ListingRules& rules = explored.fileSystem.listingRules();
  Walk walk;
  if (root) {
    for (const VirtualFolder folder : virtualFoldersInListOrder) {
      if (!builder.append(virtualFolderRow(folder, rules), virtualFolderText(folder, request.texts))) return {true};
    }
  } else {
    const ScanEntry up = rules.parentRow(parentRowReference(explored, request, rules), std::nullopt);
    if (!builder.append(up, parentName)) return {true};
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
    } else if (rules.listsEntry(record, folder->name())) {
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
  if (!root) linkParentRowToVirtualFolder(builder, request, rules);
  return walk;
}

}  // namespace

std::uint32_t rootFolderReference(const MountedVolume& volume) {
  return fileSystemOf(volume).rootFolderReference(volume);
}

namespace {

// "Out of memory! Try reload/refresh data.": no rows at all.
ListingOutcome outOfMemoryOutcome(const FileSystem& fileSystem, std::uint32_t reference) {
  ListingOutcome outcome;
  outcome.outOfMemory = true;
  outcome.historyReference = reference;
  outcome.listing = ListingBuilder(fileSystem).finish();
  return outcome;
}

ListingOutcome listFolderRows(const ExploredVolume& explored, const ListingRequest& request,
                              const std::atomic<bool>& cancel, ListingProgress& progress) {
  const ListingRules& rules = explored.fileSystem.listingRules();
  ListingOutcome outcome;
  outcome.historyReference = request.folder.reference;
  ListingBuilder builder(explored.fileSystem);

  if (rules.hasBrokenFolders() && request.folder.reference == brokenFolderReference) {
    // Nothing of it can be read: the one row leads back up.
    builder.append(rules.parentRow(parentRowReference(explored, request, rules), std::nullopt), parentName);
    builder.setFixedCount(1);
    outcome.listing = builder.finish();
    return outcome;
  }

  outcome.root =
      rules.isRootFolder(request.folder, explored.fileSystem.rootFolderReference(explored.volume));
  Walk walk;
  {
    // The scans append to the lists only under this lock, so the walk sees
    // every list whole.
    const std::lock_guard guard(explored.exploration.lists.resultsWalkLock);
    walk = walkFolder(explored, request, outcome.root, builder, cancel, progress);
  }
  if (walk.outOfMemory) {
    ListingOutcome failed = outOfMemoryOutcome(explored.fileSystem, request.folder.reference);
    failed.root = outcome.root;
    return failed;
  }
  outcome.cancelled = walk.cancelled;
  // The rows are copies: they sort without holding up the scans.
  sortEntries(builder.rows(), builder.names(), rules, builder.fixedCount(), request.sortColumn, request.sortState);
  outcome.listing = builder.finish();
  return outcome;
}

}  // namespace

ListingOutcome listFolder(const ExploredVolume& explored, const ListingRequest& request,
                          const std::atomic<bool>& cancel, ListingProgress& progress) {
  try {
    return listFolderRows(explored, request, cancel, progress);
  } catch (const std::bad_alloc&) {
    // A folder too big for the memory left (the rows, their sorting, a
    // reader's buffers): the rows made so far are already freed, and the
    // explorer says "out of memory" rather than losing the program.
    return outOfMemoryOutcome(explored.fileSystem, request.folder.reference);
  }
}

}  // namespace orvicel
