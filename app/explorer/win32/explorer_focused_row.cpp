/*
 * Builds the FocusedRow the explorer hands its features, either from the list's focused row or,
 * for the properties command while the folder tree has the keyboard focus, from the tree's caret
 * folder made into a one-row listing of its own. A feature that changes a record hands it back
 * through replaceExplorerRow. Because that call sends a message, the explorer answers on its own
 * thread before the call returns.
 */
#include "app/explorer/win32/explorer_focused_row.h"

#include "app/explorer/win32/explorer.h"

namespace orvicel::win32 {

bool replaceExplorerRow(HWND explorer, const FocusedRow& focused, const ScanEntry& record) {
  // The pointers are to the caller's objects, which stay alive because SendMessageW waits for the
  // answer; only an answer of TRUE counts as done.
  return SendMessageW(explorer, msgReplaceFocusedRow, reinterpret_cast<WPARAM>(&focused),
                      reinterpret_cast<LPARAM>(&record)) == TRUE;
}

std::optional<FocusedRow> Explorer::focusedRow() const {
  const std::optional<std::size_t> row = listPane_.focusedRow();
  std::shared_ptr<const Listing> shown = listPane_.current();
  // While a listing runs, the path may already name the folder coming in
  // rather than the one whose rows the list still shows.
  if (!row || !shown || *row >= shown->size() || listingRunning()) return std::nullopt;
  return FocusedRow{.listing = std::move(shown),
                    .row = *row,
                    .listedPath = std::u16string(navigation_.path().text()),
                    .listedFolder = rules_.virtualFolderOf(navigation_.currentFolder().reference),
                    .volumeText = setup_.rootName};
}

std::optional<FocusedRow> Explorer::treeFolderRow() const {
  const std::optional<ExplorerTreePane::CaretFolder> caret = treePane_.caretFolder();
  if (!caret) return std::nullopt;
  std::optional<ScanEntry> record = caret->folder.folder.record;
  // A caret folder without its own record takes the one navigation knows for its reference; with
  // neither, there is no row.
  if (!record) record = navigation_.recordOf(caret->folder.folder.reference);
  if (!record) return std::nullopt;
  ListingBuilder builder(explored_.fileSystem);
  // The folder becomes row 0 of a listing of one, listed under the path and virtual folder of the
  // folder that holds it; a failed append gives no row.
  if (!builder.append(*record, caret->folder.name)) return std::nullopt;
  return FocusedRow{.listing = builder.finish(),
                    .row = 0,
                    .listedPath = std::u16string(caret->holderPath.text()),
                    .listedFolder = rules_.virtualFolderOf(caret->holderReference),
                    .volumeText = setup_.rootName};
}

std::optional<FocusedRow> Explorer::rowFor(ExplorerFeature feature) const {
  // Only the properties command follows the tree; every other command works on the list's row,
  // even while the tree has the focus.
  if (feature == ExplorerFeature::properties && GetFocus() == treePane_.handle()) return treeFolderRow();
  return focusedRow();
}

}  // namespace orvicel::win32
