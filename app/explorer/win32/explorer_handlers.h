// How the explorer answers its window: each message one call to a named
// handler (explorer_messages.cpp), each command of its menus, keys and
// buttons one case of the command handler (explorer_commands.cpp). Only
// the explorer's own files include this.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "app/controls/win32/dialog_state.h"
#include "app/explorer/win32/explorer.h"
#include "recovery/recovery_walk.h"

namespace orvicel::win32 {

// Timers of the explorer window.
inline constexpr UINT_PTR pleaseWaitTimer = 2;
inline constexpr UINT_PTR listCountTimer = 6;

// The explorer window open now, null when none: the message loop follows
// it as it changes.
const HWND& openExplorerWindow();

// The explorer an explorer window carries, kept there when the window
// starts.
using ExplorerSlot = BorrowedDialogState<Explorer>;

// Makes every explorer that is open when the user picks a language take its
// texts (explorer_language.cpp); once per run.
void listenToLanguageChanges();

class ExplorerMessages {
 public:
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static INT_PTR dispatch(Explorer& explorer, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR initDialog(Explorer& explorer);
  static INT_PTR resized(Explorer& explorer);
  static INT_PTR minimumSize(MINMAXINFO& info);
  static INT_PTR timer(Explorer& explorer, UINT_PTR id);
  static INT_PTR notify(Explorer& explorer, const NMHDR& header);
  static LRESULT showSearchMenu(Explorer& explorer, const NMHDR& header);
  static INT_PTR listingProgress(Explorer& explorer);
  static INT_PTR scanProgress(Explorer& explorer);
  static INT_PTR entriesMerged(Explorer& explorer);
  static INT_PTR autoStartScan(Explorer& explorer);
  static INT_PTR askSaveSession(Explorer& explorer);
  static INT_PTR deepScanEnded(Explorer& explorer, WPARAM end, LPARAM saveAsked);
  static INT_PTR startSearch(Explorer& explorer, const SearchCriteria* criteria);
  static INT_PTR replaceFocusedRow(Explorer& explorer, const FocusedRow& focused, const ScanEntry& record);
  static INT_PTR destroyed(Explorer& explorer);
};

class ExplorerCommands {
 public:
  static void run(Explorer& explorer, int id, int notification);
  // The menu items of the commands the program does not offer, greyed;
  // again after a language change.
  static void setFeatureMenus(const Explorer& explorer);
  static void showContextMenu(Explorer& explorer, HWND over, POINT at);
  // The scan ended: its finds are shown whole.
  static void scanEnded(Explorer& explorer);
  // The close box and the Close command: asks first (but within a minute
  // of a scan's start), and stays while a reader waits for a vanished
  // device.
  static void close(Explorer& explorer);

 private:
  // A key pressed for a command that is greyed now: not offered, greyed
  // in the menu, or not taken by the row it would work on.
  static bool keyCommandGreyed(const Explorer& explorer, int id);
  // Command 82: asks first while the scan has not finished, then recovers
  // through a ReassemblingSaver.
  static void recoverReassembling(Explorer& explorer);
  // The root folder and the virtual folders as rows of a work list: from
  // them a walk reaches every entry the exploration lists.
  static std::vector<RecoveryItem> volumeRoots(const Explorer& explorer);
  static void tellFavoriteAdded(const Explorer& explorer, AddFavoriteResult result);
};

}  // namespace orvicel::win32
