/*
 * Resolves a typed path by listing each folder along it, one component at a time, starting from
 * the volume's root. The first component plus a backslash must equal the root text. Each later
 * component is sought among the enterable folder rows of the current folder's full, unsorted
 * listing. The location and folder advance only when that row is found, is not overwritten, and
 * both the path and the folder chain accept it; the walk stops at the first failure and returns
 * the last folder reached.
 */
#include "app/explorer/typed_path.h"

#include <atomic>

#include "core/case_tables.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

namespace {

class NoProgress final : public ListingProgress {
 public:
  void percentDone(std::uint32_t) override {}
};

// With no backslash, find gives npos and the whole path is the component: "C:\A" gives "C:", and
// "A" gives "A".
std::u16string_view firstComponent(std::u16string_view path) { return path.substr(0, path.find(u'\\')); }

std::u16string_view afterFirstComponent(std::u16string_view path) {
  const std::size_t separator = path.find(u'\\');
  // Empty when no separator is left, which ends the walk in resolveTypedPath.
  return separator == std::u16string_view::npos ? std::u16string_view{} : path.substr(separator + 1);
}

// The row of a folder to enter by name: a folder or virtual folder, not the
// row leading up nor a link back.
std::optional<std::size_t> folderRowNamed(const Listing& listing, std::u16string_view name) {
  for (std::size_t row = 0; row < listing.size(); ++row) {
    const ScanEntry& record = listing.record(row);
    const bool enterable = isFolder(record) &&
                           (record.kind < entryKindDotRecord || record.kind == entryKindVirtualRow);
    if (enterable && sameNameIgnoringCase(listing.name(row), name)) return row;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ResolvedTypedPath> resolveTypedPath(const ExploredVolume& explored, std::u16string_view rootText,
                                                  std::u16string_view typed, const VirtualFolderTexts& texts) {
  const std::u16string path = typedFolderPath(typed);
  const std::u16string_view view(path);
  const std::u16string_view first = firstComponent(view);
  // A typed "c:\docs" gives "c:" plus "\", which matches a root text of "C:\" ignoring case.
  if (!sameNameIgnoringCase(std::u16string(first) + u'\\', rootText)) return std::nullopt;

  const std::uint32_t root = explored.fileSystem.rootFolderReference(explored.volume);
  ResolvedTypedPath resolved{{ExplorerPath::fromText(rootText), FolderChain::rootOnly(root)},
                             {root, explored.fileSystem.rootFolderRecord()}};
  // The listing is never cancelled and its progress goes nowhere, so each step's listing runs to
  // its end before the name is sought.
  const std::atomic<bool> never{false};
  NoProgress progress;
  for (std::u16string_view rest = afterFirstComponent(view); !rest.empty(); rest = afterFirstComponent(rest)) {
    const std::u16string_view name = firstComponent(rest);
    // Doubled or trailing backslashes yield empty components, which are skipped.
    if (name.empty()) continue;
    ListingRequest request;
    request.folder = resolved.folder;
    request.chain = resolved.location.chain;
    request.path = resolved.location.path;
    request.texts = texts;
    request.sortState = SortState::unsorted;
    const auto listing = listFolder(explored, request, never, progress).listing;
    const std::optional<std::size_t> row = folderRowNamed(*listing, name);
    if (!row || listing->record(*row).kind == entryKindOverwritten) break;
    // Changes go to a copy, so a path or chain that refuses the folder leaves the location reached
    // so far untouched.
    ExplorerLocation next = resolved.location;
    const ScanEntry& record = listing->record(*row);
    if (!next.path.appendFolder(listing->name(*row)) || !next.chain.push(rowFolderReference(record))) break;
    resolved.location = next;
    resolved.folder = {rowFolderReference(record), record};
  }
  return resolved;
}

}  // namespace orvicel
