#include "app/recovery_windows/recovery_selection.h"

#include <algorithm>

namespace orvicel {

std::optional<RecoverySelection> selectRowsToRecover(std::span<RecoveryItem> items, std::optional<std::size_t> focusedRow) {
  if (focusedRow && *focusedRow >= items.size()) focusedRow.reset();
  RecoverySelection selection;
  selection.checkedRows =
      static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [](const RecoveryItem& item) { return item.checked; }));
  if (selection.checkedRows == 0) {
    if (!focusedRow) return std::nullopt;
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
  const auto isChecked = [](const RecoveryItem& item) { return item.checked; };
  const auto first = std::find_if(items.begin(), items.end(), isChecked);
  if (first == items.end()) return {};
  const auto last = std::find_if(items.rbegin(), items.rend(), isChecked);
  return first->name + u" - " + last->name;
}

}  // namespace orvicel
