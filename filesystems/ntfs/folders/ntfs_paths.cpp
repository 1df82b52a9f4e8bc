/*
 * Maps NTFS folder references to folder records and paths through the exploration's EntryList.
 * Going up, ntfsPlaceOfEntry climbs parent record numbers through namedParentRecord, and
 * ntfsBuildEntryPath turns the place it finds into text and a chain of references. Going down,
 * ntfsResolvePath splits a typed path at backslashes. For each component it fetches the current
 * folder's record with ntfsFolderRecord, then lists that folder with findSubfolder to get the next
 * reference.
 */
#include "filesystems/ntfs/folders/ntfs_paths.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "core/activity_table.h"
#include "core/case_tables.h"
#include "filesystems/ntfs/folders/ntfs_find.h"
#include "filesystems/ntfs/folders/ntfs_folder_index.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel {
namespace {

constexpr std::u16string_view lostFilesText = u"Lost files\\";

// One step of the upward walk: the parent's name, its EntryList offset as a folder reference, and
// its own parent record number, which the walk follows next.
struct NamedParent {
  std::u16string name;
  NtfsFolderRef ref = 0;
  std::uint64_t parent = 0;
};

// The EntryList record of a parent number, with its name.
std::optional<NamedParent> namedParentRecord(NtfsFolderIndex& folders, std::uint64_t record) {
  ResultLists& lists = folders.lists();
  const std::lock_guard guard(lists.entryListLock);
  const auto at = folders.caughtUp().firstWithRecord(record);
  // No entry for this record number: the walker takes the parent as missing from the list.
  if (!at) return std::nullopt;
  const ScanEntry found = readScanEntry(lists.entryList, *at);
  const auto name = lists.lostNames.find(found.name.get()).value_or(std::u16string_view{});
  return NamedParent{std::u16string(name), ntfsListOffset(*at), ntfsParentPair(found)};
}

std::u16string entryName(const ResultLists& lists, const ScanEntry& entry) {
  return std::u16string(lists.lostNames.find(entry.name.get()).value_or(std::u16string_view{}));
}

// The first component of a typed path ("C:" becomes "C:\").
std::u16string_view firstComponent(std::u16string_view path, std::size_t& rest) {
  // Example: for C:\Docs the slash is at 2, so rest becomes 3 and the component is C:. With no
  // backslash the whole text is the component and rest is its size.
  const std::size_t slash = path.find(u'\\');
  rest = slash == std::u16string_view::npos ? path.size() : slash + 1;
  return path.substr(0, slash == std::u16string_view::npos ? path.size() : slash);
}

// The folder named `component` in `folder`: its reference.
std::optional<NtfsFolderRef> findSubfolder(NtfsFolderIndex& folders, const ScanEntry& folder, std::u16string_view component, bool& opened) {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t count = 0;
  auto handle = ntfsFindFirst(folders, folder, record, index, count, noDisplayFilter, {}, false);
  // Lets the caller tell a folder that could not be listed, which fails resolution, from a name
  // that is not there, which only cuts the path.
  opened = handle != nullptr;
  if (!handle) return std::nullopt;
  handle->list.noFilter = 1;
  std::optional<NtfsFolderRef> found;
  do {
    // Dot records and non-folders are skipped, and the name compared is the handle's current name.
    const bool folderRecord = record.kind != entryKindDotRecord && isNtfsFolder(record);
    if (folderRecord && sameNameIgnoringCase(handle->currentName, component)) {
      found = ntfsSourceOffset(record);
      break;
    }
  } while (ntfsFindNext(*handle, record, index) == FindNext::found);
  // Also reached after a match, since break only leaves the loop, so the handle is closed on both
  // paths.
  ntfsCloseDir(std::move(handle));
  return found;
}

}  // namespace

std::optional<ScanEntry> ntfsFolderRecord(NtfsFolderIndex& folders, NtfsFolderRef ref) {
  ScanEntry record;
  record.attribute = attributeFolder;
  setNtfsAttributes(record, ntfsAttributeFolder);
  // Root and Lost files are not list offsets, so a bare folder record is made for them, with the
  // root as its own parent.
  if (ref == ntfsRootFolderRef) {
    record.mftRecord.set(ntfsRootRecord);
    setNtfsParentPair(record, ntfsRootRecord);
    return record;
  }
  if (ref == ntfsLostFilesFolderRef) {
    record.mftRecord.set(ntfsLostFilesRecord);
    return record;
  }
  if (!isNtfsListOffset(ref)) return std::nullopt;
  ResultLists& lists = folders.lists();
  const std::lock_guard guard(lists.entryListLock);
  // A list reference is a byte offset into the EntryList, so dividing by the entry size gives the
  // entry index.
  const std::uint64_t index = ref / scanEntrySize;
  if (index >= scanEntryCount(lists.entryList)) return std::nullopt;
  return readScanEntry(lists.entryList, index);
}

FolderPlace ntfsPlaceOfEntry(NtfsFolderIndex& folders, const ScanEntry& entry) {
  const ActivityScope activity{ActivityId::ntfsBuildEntryPath};
  std::vector<PlacedFolder> above;  // from the entry's parent upwards
  // Seeded with the entry's own number, so a chain that leads back to the entry counts as a loop.
  std::set<std::uint64_t> visited{entry.mftRecord.get()};
  std::uint64_t parent = ntfsParentPair(entry);
  while (parent != ntfsRootRecord) {
    if (above.size() >= ntfsMaxFolderChain || !visited.insert(parent).second) {
      return {VirtualFolderId::lostFiles, {}};
    }
    const auto up = namedParentRecord(folders, parent);
    if (!up) {
      // The folders found so far are kept in root-first order, below Lost files.
      std::reverse(above.begin(), above.end());
      return {VirtualFolderId::lostFiles, std::move(above)};
    }
    above.push_back({up->ref, up->name});
    parent = up->parent;
  }
  std::reverse(above.begin(), above.end());
  return {std::nullopt, std::move(above)};
}

NtfsFolderPath ntfsBuildEntryPath(NtfsFolderIndex& folders, const ScanEntry& folder, std::u16string_view rootText) {
  const FolderPlace place = ntfsPlaceOfEntry(folders, folder);
  NtfsFolderPath built{std::u16string(rootText), {place.under ? ntfsLostFilesFolderRef : ntfsRootFolderRef}};
  if (place.under) built.path += lostFilesText;
  for (const PlacedFolder& above : place.folders) {
    built.path += above.name + u'\\';
    built.chain.push_back(above.reference);
  }
  built.path += entryName(folders.lists(), folder) + u'\\';
  built.chain.push_back(ntfsSourceOffset(folder));
  return built;
}

std::optional<NtfsResolvedPath> ntfsResolvePath(NtfsFolderIndex& folders, std::u16string_view rootText, std::u16string_view path,
                                                NtfsFolderRef start) {
  const ActivityScope activity{ActivityId::ntfsResolvePath};
  std::size_t rest = 0;
  const std::u16string_view first = firstComponent(path, rest);
  std::u16string root(first);
  // C: typed without its backslash becomes C:\. The other two tests accept the component with one
  // backslash added, or as typed.
  if (!root.empty() && root.back() == u':') root += u'\\';
  const bool rootMatches = sameNameIgnoringCase(root, rootText) || sameNameIgnoringCase(root + u'\\', rootText) ||
                           sameNameIgnoringCase(first, rootText);
  if (!rootMatches) return std::nullopt;
  NtfsResolvedPath resolved;
  resolved.folder = start;
  resolved.path = std::u16string(rootText);
  while (rest < path.size()) {
    std::size_t next = 0;
    const std::u16string_view component = firstComponent(path.substr(rest), next);
    rest += next;
    // Doubled or trailing backslashes give empty components, which are skipped.
    if (component.empty()) continue;
    const auto folder = ntfsFolderRecord(folders, resolved.folder);
    if (!folder) return std::nullopt;
    bool opened = false;
    const auto found = findSubfolder(folders, *folder, component, opened);
    if (!opened) return std::nullopt;
    // An unmatched name, or a full chain, ends the walk, and the result keeps the part found so
    // far.
    if (!found || resolved.chain.size() >= ntfsMaxFolderChain) break;
    resolved.folder = *found;
    resolved.chain.push_back(*found);
    resolved.path += std::u16string(component) + u'\\';
  }
  return resolved;
}

}  // namespace orvicel
