// Which rows of the explorer's listing a recovery command takes: the
// checked ones, else the focused one, which is checked on the user's behalf
// (and unchecked again when the recovery does not happen).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "scan/recovery/recovery_walk.h"

namespace orvicel {

struct RecoverySelection {
  std::size_t checkedRows = 0;
  // The focused row was checked here because no row was.
  std::optional<std::size_t> checkedOnUsersBehalf;
  // The row whose name the output-folder dialog shows: the focused row,
  // else the first checked.
  std::size_t namedRow = 0;
};

// Nothing when no row is checked and none (valid) is focused, or the
// focused row stands for a folder itself (its own row, a virtual folder).
std::optional<RecoverySelection> selectRowsToRecover(std::span<RecoveryItem> items, std::optional<std::size_t> focusedRow);

// Takes back the check made on the user's behalf.
void undoSelection(std::span<RecoveryItem> items, const RecoverySelection& selection);

// The join file's name: the first and the last checked file's names before
// the first checked folder, "first - last" (the recovery makes it a safe
// file name); empty when a folder is checked before any file.
std::u16string joinNameOf(std::span<const RecoveryItem> items);

}  // namespace orvicel
