#include "app/recovery_windows/recovery_selection.h"

#include <algorithm>

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

namespace {

// The rows that stand for a folder itself (its own row, a virtual folder, a
// link to one) are never checked on the user's behalf: focusing "..", or
// Lost files, and recovering would otherwise save a whole parent or list.
bool takesCheckOnUsersBehalf(const RecoveryItem& item) { return item.record.kind < entryKindDotRecord; }

}  // namespace

std::optional<RecoverySelection> selectRowsToRecover(std::span<RecoveryItem> items, std::optional<std::size_t> focusedRow) {
  if (focusedRow && *focusedRow >= items.size()) focusedRow.reset();
  RecoverySelection selection;
  selection.checkedRows =
      static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const RecoveryItem& item) { return item.checked; }));
  if (selection.checkedRows == 0) {
    if (!focusedRow || !takesCheckOnUsersBehalf(items[*focusedRow])) return std::nullopt;
    items[*focusedRow].checked = true;
    selection.checkedRows = 1;
    selection.checkedOnUsersBehalf = focusedRow;
  }
  if (focusedRow) {
    selection.namedRow = *focusedRow;
  } else {
    const auto first = std::find_if(items.begin(), items.end(), [](const RecoveryItem& item) { return item.checked; });
    selection.namedRow = static_cast<std::size_t>(first - items.begin());
  }
  return selection;
}

void undoSelection(std::span<RecoveryItem> items, const RecoverySelection& selection) {
  if (selection.checkedOnUsersBehalf && *selection.checkedOnUsersBehalf < items.size()) {
    items[*selection.checkedOnUsersBehalf].checked = false;
  }
}

std::u16string joinNameOf(std::span<const RecoveryItem> items) {
  // Counted in list order up to the first checked folder, as the explorer's
  // Recover (JOIN) counts the files it joins: a file checked after that
  // folder does not name the join file.
  const RecoveryItem* first = nullptr;
  const RecoveryItem* last = nullptr;
  for (const RecoveryItem& item : items) {
    if (!item.checked) continue;
    if (item.folder) break;
    if (first == nullptr) first = &item;
    last = &item;
  }
  if (first == nullptr) return {};
  return first->name + u" - " + last->name;
}

}  // namespace orvicel
