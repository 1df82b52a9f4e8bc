// The row the explorer's list has in focus, for the windows beside it that
// work on one entry (the properties, the file-size dialog): what it is and
// where it lies, and how such a window gives it back changed. Both go
// through messages sent to the explorer, on its thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/explorer/listing.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel::win32 {

inline constexpr UINT msgDescribeFocusedRow = 0x560;  // lParam: FocusedRow* to fill; returns TRUE when filled
inline constexpr UINT msgReplaceFocusedRow = 0x561;   // wParam: const FocusedRow*; lParam: const ScanEntry*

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

// The focused row of the explorer `explorer`; none when no row has focus
// or a listing is under way.
std::optional<FocusedRow> explorerFocusedRow(HWND explorer);

// Shows `record` in place of the focused row's record; false when the list
// shows another listing by now or there is no memory for the new one.
bool replaceExplorerRow(HWND explorer, const FocusedRow& focused, const ScanEntry& record);

}  // namespace orvicel::win32
