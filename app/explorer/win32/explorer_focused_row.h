// The row the explorer's list has in focus, as the explorer hands it to the
// features that work on one entry (the hex view, the properties, the
// file-size dialog): what it is and where it lies. A feature that changes
// the row's record gives it back through a message sent to the explorer,
// on its thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/explorer/listing.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel::win32 {

inline constexpr UINT msgReplaceFocusedRow = 0x561;  // wParam: const FocusedRow*; lParam: const ScanEntry*

struct FocusedRow {
  // The listing the row is in, and its place there.
  std::shared_ptr<const Listing> listing;
  std::size_t row = 0;
  // The folder the list shows: its path, and the virtual folder it is.
  std::u16string listedPath;
  std::optional<VirtualFolderId> listedFolder;
  // The explored volume as the tree's root names it.
  std::u16string volumeText;

  const ScanEntry& record() const { return listing->record(row); }
  std::u16string_view name() const { return listing->name(row); }
};

// Shows `record` in place of the focused row's record; false when the list
// shows another listing by now or there is no memory for the new one.
bool replaceExplorerRow(HWND explorer, const FocusedRow& focused, const ScanEntry& record);

}  // namespace orvicel::win32
