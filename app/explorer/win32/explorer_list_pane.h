// The explorer's file list: an owner-data list view over the listing shown,
// the listings made on a worker (the newest one survives), the column
// sort, type-ahead and the rows' check marks. Where the list leads (a row
// opened, Back) the explorer around it decides. Used on the window's
// thread only; the listing thread reaches it by posted messages.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <optional>
#include <string>

#include "app/common/worker_threads.h"
#include "app/explorer/folder_listing.h"
#include "app/explorer/listing.h"
#include "app/explorer/listing_slot.h"
#include "app/explorer/sort_settings.h"
#include "app/explorer/type_ahead.h"
#include "app/explorer/win32/row_picture_icons.h"
#include "app/scan_windows/latest_value_mailbox.h"

namespace orvicel::win32 {

// Private messages and timers of the explorer that concern the list.
inline constexpr UINT msgListingDone = 0x540;      // wParam: generation; lParam: ListingOutcome*
inline constexpr UINT msgListingProgress = 0x541;  // the percentage waits in the mailbox
inline constexpr UINT_PTR typeAheadTimer = 4;

// What the list asks of the explorer around it.
class ExplorerListHost {
 public:
  virtual ~ExplorerListHost() = default;
  // Enter or a double click on a row.
  virtual void openRow(std::size_t row) = 0;
  // Backspace outside a type-ahead run.
  virtual void goBack() = 0;
  // A column click that returns to the listing's own order: the folder is
  // listed again.
  virtual void refreshCurrentFolder() = 0;
  // Something the user asked for did not fit in memory.
  virtual void warnOutOfMemory() const = 0;
};

class ExplorerListPane {
 public:
  ExplorerListPane(ExploredVolume& explored, WorkerThreads& workers, ExplorerListHost& host);

  // The explorer's window (it takes the list's messages and timers) and the
  // list view: columns, pictures, styles.
  void attach(HWND window, HWND list);
  // Widens each column to show its title whole, beside the sort arrow: after
  // the titles were set from the language.
  void fitColumnsToTitles() const;
  LRESULT notify(NMHDR* header);

  // Starts listing `request`'s folder on a worker in the order chosen for
  // it; the listing started before gives up. False when no worker started.
  bool startListing(ListingRequest request, bool bigListFolder);
  // msgListingDone: the outcome when it is the newest listing's, else null.
  std::unique_ptr<ListingOutcome> listingDone(WPARAM generation, ListingOutcome* outcome);
  // The running listing stops (the please-wait window, the explorer going).
  void cancelListing();
  bool listingRunning() const { return listingsInFlight_ != 0; }
  // msgListingProgress: the newest percentage.
  std::uint32_t takeListingPercent() { return listingPercent_.take(); }

  // Shows `listing` from now on; `keepFocus`: the focused row stays (a
  // refresh), else the first row is focused.
  void show(std::shared_ptr<const Listing> listing, bool keepFocus);
  // Shows a search's hits: a new search's first ones unsorted (the order
  // chosen for folders comes back with the next listing), later ones in
  // the order the user clicked meanwhile, the focused row kept.
  void showFound(std::shared_ptr<const Listing> hits, bool newSearch);
  std::shared_ptr<const Listing> current() const { return listing_.current(); }
  std::optional<std::size_t> focusedRow() const;

  // Check marks: Space on a row, and the selection commands over all rows.
  void toggleCheck(std::size_t row);
  void changeChecks(void (&change)(const Listing&));
  // Redraws the rows (their marks, colours or texts changed).
  void redraw() const;

  void sortByColumn(int column);
  // typeAheadTimer: the typed run ends.
  void typeAheadEnded() { typeAhead_.end(); }
  // The file popup over the row under the cursor.
  // `fileCommands` are enabled on a file's row and greyed elsewhere;
  // `offered` says whether the program offers a command at all.
  void showContextMenu(HMENU popup, POINT at, std::span<const int> fileCommands,
                       const std::function<bool(int command)>& offered);

  HWND handle() const { return list_; }

 private:
  static LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  LRESULT displayInfo(NMLVDISPINFOW& info) const;
  LRESULT customDraw(NMLVCUSTOMDRAW& draw) const;
  void typed(char16_t character);
  void showSortArrows(SortChoice order) const;

  ExploredVolume& explored_;
  WorkerThreads& workers_;
  ExplorerListHost& host_;
  HWND window_ = nullptr;
  HWND list_ = nullptr;
  std::optional<RowPictureIcons> pictures_;

  // The listing shown, swapped whole.
  ListingSlot listing_;
  // The running listing's stop flag; every new listing sets the one before.
  std::shared_ptr<std::atomic<bool>> cancelListing_;
  std::uint64_t listingGeneration_ = 0;
  int listingsInFlight_ = 0;
  LatestValueMailbox listingPercent_;

  SortSettings sorting_;
  // The list shows a search's hits, not a folder.
  bool showsFound_ = false;
  TypeAhead typeAhead_;
};

}  // namespace orvicel::win32
