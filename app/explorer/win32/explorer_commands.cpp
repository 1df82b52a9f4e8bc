/*
 * Turns the explorer's menu, accelerator and control commands into actions. Ids listed in
 * tableCommands go to the command table the program supplied, which also decides what is greyed in
 * the menus and which accelerators only beep. Every other id is handled in run()'s switch, mostly
 * by calling into the explorer's panes and navigation. Recovery copies the shown listing's rows
 * and check marks, hands them to the recovery windows and writes the marks back, optionally with a
 * ReassemblingSaver built from the entries under the volume's roots.
 */
#include <windowsx.h>

#include <algorithm>

#include "app/common/win32/activity_dump_file.h"
#include "app/common/win32/wide_chars.h"
#include "app/display_filter/published_display_filter.h"
#include "app/explorer/check_marks.h"
#include "app/explorer/close_question.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/row_commands.h"
#include "app/explorer/win32/explorer_handlers.h"
#include "app/explorer/listing_folder_contents.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/language_dialog.h"
#include "app/layout/win32/control_helpers.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/recovery_windows/win32/recover_entries.h"
#include "app/scan_windows/deep_scan_title.h"
#include "app/scan_windows/win32/deep_scan_thread.h"
#include "app/startup/volume_deep_scan.h"
#include "filesystems/store/scan_entry_codes.h"
#include "recovery/reassembly/reassembling_saver.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

// The ids of the menus, keys and buttons that run a command of the table:
// the command, the rows it takes (none: it needs no row), and whether a
// menu holds an item of the id to grey while the command is not offered.
struct TableCommand {
  int id;
  ExplorerFeature feature;
  std::optional<RowCommand> takes;
  bool inMenus;
};

// Several ids share one feature, so a menu item, a key and a button run the same command;
// CMD_ADVANCED_FIND runs the search feature.
constexpr TableCommand tableCommands[] = {
    {CMD_FIND, ExplorerFeature::search, std::nullopt, true},
    {CMD_ADVANCED_FIND, ExplorerFeature::search, std::nullopt, false},
    {CMD_BREAK, ExplorerFeature::breakSearch, std::nullopt, true},
    {CMD_BREAK_SEARCH, ExplorerFeature::breakSearch, std::nullopt, true},
    {CMD_ADVANCED_SEARCH, ExplorerFeature::advancedSearch, std::nullopt, true},
    {CMD_MINIATURES, ExplorerFeature::miniatures, std::nullopt, true},
    {IDC_EXPLORER_MINIATURES_BUTTON, ExplorerFeature::miniatures, std::nullopt, false},
    {CMD_SWITCH_VIEW, ExplorerFeature::switchView, std::nullopt, false},
    {IDC_EXPLORER_DETAILS_BUTTON, ExplorerFeature::details, std::nullopt, false},
    {CMD_RECOVER_MINIATURE, ExplorerFeature::recoverMiniature, std::nullopt, true},
    {CMD_HEX_VIEW, ExplorerFeature::hexView, RowCommand::hexView, true},
    {CMD_PROPERTIES, ExplorerFeature::properties, RowCommand::properties, true},
    {CMD_EDIT_FILE_SIZE, ExplorerFeature::editFileSize, RowCommand::editFileSize, true},
    {CMD_PARTITIONS, ExplorerFeature::partitionResults, std::nullopt, true},
    {CMD_SAVE_SESSION, ExplorerFeature::saveSession, std::nullopt, true},
    {CMD_LOAD_SESSION, ExplorerFeature::loadSession, std::nullopt, true},
    {CMD_POSITION_LOG, ExplorerFeature::positionLog, std::nullopt, false},
    {CMD_TRAY_HELP, ExplorerFeature::onlineHelp, std::nullopt, false},
    {CMD_HELP, ExplorerFeature::onlineHelp, std::nullopt, true},
    {CMD_ONLINE_HELP, ExplorerFeature::onlineHelp, std::nullopt, true},
    {CMD_ABOUT, ExplorerFeature::about, std::nullopt, true},
};

const TableCommand* tableCommandOf(int id) {
  for (const TableCommand& command : tableCommands) {
    // The first match wins; null for an id not in the table.
    if (command.id == id) return &command;
  }
  return nullptr;
}

}  // namespace

void ExplorerCommands::setFeatureMenus(const Explorer& explorer) {
  const HMENU menuBar = GetMenu(explorer.window_);
  // Only greying happens here: items of commands the table offers keep whatever state the menu
  // already has.
  for (HMENU menu :
       {menuBar, explorer.menus_.filePopup(), explorer.menus_.folderPopup(), explorer.menus_.searchPopup()}) {
    for (const TableCommand& command : tableCommands) {
      if (command.inMenus && !explorer.setup_.commands.offers(command.feature)) {
        EnableMenuItem(menu, static_cast<UINT>(command.id), MF_BYCOMMAND | MF_GRAYED);
      }
    }
  }
  // Set again on a language change, which may come while a search runs.
  EnableMenuItem(menuBar, CMD_BREAK_SEARCH, MF_BYCOMMAND | (explorer.search_.running() ? MF_ENABLED : MF_GRAYED));
  // The placeholder item for an empty favorites list is always grey; its text is set on each call
  // so it follows the language.
  EnableMenuItem(menuBar, CMD_NO_FAVORITES, MF_BYCOMMAND | MF_GRAYED);
  setMenuItemText(menuBar, CMD_NO_FAVORITES, uiStrings.szCurrentlyThereIsNoFavorites.data());
  if (!explorer.setup_.commands.offers(ExplorerFeature::search)) explorer.bars_.disableSearch();
}

bool ExplorerCommands::keyCommandGreyed(const Explorer& explorer, int id) {
  // GetMenuState gives -1 for an id no menu holds, which does not count as greyed.
  const UINT state = GetMenuState(GetMenu(explorer.window_), static_cast<UINT>(id), MF_BYCOMMAND);
  if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0) return true;
  // Commands outside the table are greyed only through their menu item.
  const TableCommand* command = tableCommandOf(id);
  if (command == nullptr) return false;
  if (!explorer.setup_.commands.offers(command->feature)) return true;
  // Commands that need no row are allowed; the others ask whether the row they would work on, or
  // the absence of one (null), takes the command.
  if (!command->takes) return false;
  const std::optional<FocusedRow> row = explorer.rowFor(command->feature);
  return !rowTakesCommand(row ? &row->record() : nullptr, *command->takes);
}

void ExplorerCommands::run(Explorer& explorer, int id, int notification) {
  // Favorites fill a range of ids, so they are handled before the table and the switch.
  if (id >= CMD_FIRST_FAVORITE && id <= CMD_LAST_FAVORITE) {
    explorer.openFavorite(static_cast<std::uint32_t>(id));
    return;
  }
  // An accelerator reaches the window whatever the menu shows.
  if (notification == 1 && keyCommandGreyed(explorer, id)) {
    MessageBeep(MB_OK);
    return;
  }
  if (const TableCommand* command = tableCommandOf(id)) {
    // Notification 0 (a menu or button click) and 1 (an accelerator) run the command; higher codes
    // from table ids are ignored, except that the two picture buttons run on any code they send.
    if (notification <= 1 || id == IDC_EXPLORER_MINIATURES_BUTTON || id == IDC_EXPLORER_DETAILS_BUTTON) {
      if (explorer.setup_.commands.offers(command->feature)) {
        explorer.setup_.commands.run(command->feature, explorer.window_, explorer.rowFor(command->feature));
      }
    }
    return;
  }
  switch (id) {
    case CMD_OPEN_ITEM: {
      // Enter acts on whatever has the focus: the list opens its focused row unless a listing is
      // under way, the path box's edit goes to the typed path, and the search box's edit runs Find
      // as a menu click would.
      const HWND focus = GetFocus();
      if (focus == explorer.listPane_.handle()) {
        if (const std::optional<std::size_t> row = explorer.listPane_.focusedRow(); row && !explorer.listingRunning())
          explorer.openRow(*row);
      } else if (focus != nullptr && GetParent(focus) == explorer.bars_.pathCombo()) {
        explorer.goToTypedPath();
      } else if (focus != nullptr && GetParent(focus) == explorer.bars_.searchCombo()) {
        run(explorer, CMD_FIND, 0);
      }
      return;
    }
    case CMD_TYPED_PATH: explorer.goToTypedPath(); return;
    case IDC_EXPLORER_SEARCH:
      // Each edit of the search box lists the folder again, only when search is offered and
      // search_.typed() returns true.
      if (notification == CBN_EDITCHANGE && explorer.setup_.commands.offers(ExplorerFeature::search) &&
          explorer.search_.typed()) {
        explorer.listFolderAgain();
      }
      return;
    case CMD_CLOSE: close(explorer); return;
    case CMD_BACK: explorer.goToHistory(explorer.navigation_.back()); return;
    case CMD_NEXT: explorer.goToHistory(explorer.navigation_.next()); return;
    case CMD_UP: {
      const std::shared_ptr<const Listing> shown = explorer.listPane_.current();
      // Row 0 is opened as the way up, only when a listing with rows is shown and the navigation
      // allows going up.
      if (shown && !shown->empty() && explorer.navigation_.canGoUp()) explorer.openRow(0);
      return;
    }
    case CMD_PATH_HISTORY:
      if (notification == CBN_SELCHANGE) explorer.goToHistory(explorer.navigation_.pickedInPathBox());
      return;
    case CMD_FOLDERS_TREE:
    case IDC_EXPLORER_TREE_BUTTON: explorer.layout_.showTree(!explorer.layout_.treeShown()); return;
    case CMD_DETAILS:
      // The table's run checks the offer itself; the list takes the focus either way.
      explorer.setup_.commands.run(ExplorerFeature::details, explorer.window_, std::nullopt);
      SetFocus(explorer.listPane_.handle());
      return;
    case CMD_RECOVER: explorer.recover(false, false); return;
    case CMD_RECOVER_JOINED: explorer.recover(false, true); return;
    case CMD_RECOVER_FOLDER: explorer.recover(true, false); return;
    case CMD_RECOVER_DEFRAGMENTED: recoverReassembling(explorer); return;
    case CMD_DISPLAY_FILTER: explorer.sideWindows_.toggleDisplayFilter(explorer.window_); return;
    case CMD_CONFIG_FOLDERS:
      if (explorer.setup_.configureFolders) explorer.setup_.configureFolders(explorer.window_);
      return;
    case CMD_DUMP_ACTIVITIES: {
      // What runs now, for a user whose program seems to hang; quiet either way.
      const std::span<const char16_t> folder = explorer.setup_.settingsFolder;
      // The settings folder is a zero-terminated buffer: its text ends at the first zero, or at
      // the buffer's end when there is none.
      const auto end = std::find(folder.begin(), folder.end(), u'\0');
      writeSerIndexDump(std::u16string_view(folder.data(), static_cast<std::size_t>(end - folder.begin())), u"",
                        activityTable());
      return;
    }
    case CMD_SELECT_ALL: explorer.listPane_.changeChecks(selectAll); return;
    case CMD_UNSELECT_ALL: explorer.listPane_.changeChecks(unselectAll); return;
    case CMD_INVERT_SELECTION: explorer.listPane_.changeChecks(invertSelection); return;
    case CMD_SELECT:
      if (const std::optional<std::size_t> row = explorer.listPane_.focusedRow()) explorer.listPane_.toggleCheck(*row);
      return;
    case CMD_REFRESH: explorer.refreshCurrentFolder(); return;
    case CMD_TAB:
      if (const HWND next =
              explorer.bars_.nextFocus(GetFocus(), explorer.treePane_.handle(), explorer.listPane_.handle()))
        SetFocus(next);
      return;
    case CMD_SHOW_NAME:
      if (const std::optional<std::size_t> row = explorer.listPane_.focusedRow()) {
        const std::shared_ptr<const Listing> shown = explorer.listPane_.current();
        // The row is checked against the shown listing's size, and folder rows show no name box.
        if (shown && *row < shown->size() && (shown->record(*row).attribute & attributeFolder) == 0) {
          const std::u16string name(shown->name(*row));
          MessageBoxW(explorer.window_, asWide(name.c_str()), L"", MB_OK);
        }
      }
      return;
    case CMD_DEEP_SCAN:
      // press() returning true means the scan ended on this press, so the end is handled at once.
      if (explorer.scan_.press()) scanEnded(explorer);
      return;
    case CMD_LANGUAGE:
      // A language picked there reaches the explorer through relocalize().
      showLanguageDialog(explorer.window_, explorer.window_);
      return;
    case CMD_ADD_FAVORITE: tellFavoriteAdded(explorer, explorer.navigation_.addFavorite()); return;
    case CMD_CLEAR_FAVORITES: explorer.navigation_.clearFavorites(); return;
    default: return;
  }
}

void ExplorerCommands::scanEnded(Explorer& explorer) {
  // The scan's state is closed first so the tree counts and a refreshed folder read the final
  // finds; only a folder that grows while scanning is listed again.
  explorer.scan_.scanEnded();
  explorer.treePane_.updateCounts();
  if (growsWhileScanning(explorer.navigation_.currentFolder().reference, explorer.rules_))
    explorer.refreshCurrentFolder();
}

void ExplorerCommands::tellFavoriteAdded(const Explorer& explorer, AddFavoriteResult result) {
  const char16_t* text = nullptr;
  switch (result) {
    case AddFavoriteResult::alreadyThere: text = uiStrings.szThisPathIsRecentlyAdded.data(); break;
    case AddFavoriteResult::full: text = uiStrings.szFavoritesListIsFull.data(); break;
    // Adding a favorite says nothing; only a duplicate or a full list shows a box.
    case AddFavoriteResult::added: return;
  }
  MessageBoxW(explorer.window_, asWide(text), L"Orvicel", MB_OK | MB_ICONINFORMATION);
}

void ExplorerCommands::recoverReassembling(Explorer& explorer) {
  // What other entries claim is known whole only once the scan has walked
  // the volume (or a session holds what it found).
  const bool scanFinished = explorer.setup_.resume.has_value() || explorer.scan_.state().ended;
  if (!scanFinished && MessageBoxW(explorer.window_, asWide(uiStrings.szScanNotCompleted.data()), L"Orvicel",
                                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // The claims of every entry found, from the root and the virtual folders
  // down, walked by the worker when the first file needs them.
  ListingFolderContents folders(explorer.explored_);
  // The saver draws on the entries under the root and under each virtual folder, as volumeRoots()
  // lists them.
  ReassemblingSaver reassembling(entriesUnder(volumeRoots(explorer), folders));
  explorer.recover(false, false, &reassembling);
}

bool Explorer::recover(bool folderRecovery, bool join, FileSaver* saver) {
  const std::shared_ptr<const Listing> shown = listPane_.current();
  // With no listing shown, or one still being made, nothing is recovered.
  if (!shown || listingRunning()) return false;
  // Recover on a folder of the tree recovers all the list shows of it.
  if (folderRecovery || GetFocus() == treePane_.handle()) listPane_.changeChecks(selectAll);
  std::u16string joinName;
  if (join) {
    JoinRange range = joinRange(*shown);
    // A join needs a range the listing allows; that range's name goes into the request.
    if (!range.possible()) return false;
    joinName = std::move(range.name);
  }
  const std::optional<std::size_t> focused = listPane_.focusedRow();
  // -1 stands for no focused row.
  const RecoverPlan plan = planRecovery(*shown, focused ? static_cast<std::int64_t>(*focused) : -1);
  if (plan.decision == RecoverDecision::nothingToRecover || plan.decision == RecoverDecision::pleaseSelectFiles) {
    const char16_t* text = plan.decision == RecoverDecision::nothingToRecover ? uiStrings.szNothingToRecover.data()
                                                                              : uiStrings.szPleaseSelectFiles.data();
    MessageBoxW(window_, asWide(text), L"Orvicel", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // Each shown row is copied with its name, folder flag and check mark; the recovery works on this
  // copy.
  std::vector<RecoveryItem> items;
  items.reserve(shown->size());
  for (std::size_t row = 0; row < shown->size(); ++row) {
    const ScanEntry& record = shown->record(row);
    items.push_back(
        {record, std::u16string(shown->name(row)), (record.attribute & attributeFolder) != 0, shown->checked(row)});
  }
  ListingFolderContents folders(explored_);
  const std::shared_ptr<const DisplayFilterValue> filter = publishedDisplayFilter().snapshot();
  // Only a plan that recovers the focused row names that row to be checked on the user's behalf.
  RecoveryRequest request{.volume = setup_.volume,
                          .saving = setup_.wiring.saving(),
                          .folders = folders,
                          .items = items,
                          .displayFilter = {.flags = filter->flags, .mask = filter->mask},
                          .namedRow = plan.namedRow,
                          .recoveredCount = plan.checkedRows,
                          .checkOnUsersBehalf = plan.decision == RecoverDecision::recoverFocused
                                                    ? std::optional<std::size_t>(plan.namedRow)
                                                    : std::nullopt,
                          .joinName = std::move(joinName),
                          .folderRecovery = folderRecovery,
                          .currentFolder = navigation_.path().text(),
                          .source = setup_.protectedSource,
                          .saver = saver};
  // The display filter window takes no input while the recovery windows run.
  sideWindows_.enableDisplayFilter(false);
  const bool started = recoverEntries(window_, request);
  sideWindows_.enableDisplayFilter(true);
  // Marks are written back row by row from the copy, whether or not the recovery started.
  for (std::size_t row = 0; row < items.size(); ++row) shown->setChecked(row, items[row].checked);
  // A folder recovery the user called off leaves no marks of its own.
  if (!started && folderRecovery) unselectAll(*shown);
  listPane_.redraw();
  return started;
}

std::vector<RecoveryItem> ExplorerCommands::volumeRoots(const Explorer& explorer) {
  const FileSystem& fileSystem = explorer.explored_.fileSystem;
  std::vector<RecoveryItem> roots;
  // Without a root record, a folder row is built with the root's reference as its first cluster.
  ScanEntry root = fileSystem.rootFolderRecord().value_or(ScanEntry{});
  if (!fileSystem.rootFolderRecord()) {
    root.firstCluster.set(fileSystem.rootFolderReference(explorer.explored_.volume));
    root.attribute = attributeFolder;
  }
  // The root is an unnamed, checked folder, followed by one such row per virtual folder in list
  // order.
  roots.push_back({root, std::u16string(), true, true});
  for (const VirtualFolder folder : virtualFoldersInListOrder) {
    roots.push_back({virtualFolderRow(folder, fileSystem.listingRules()), std::u16string(), true, true});
  }
  return roots;
}

void ExplorerCommands::close(Explorer& explorer) {
  // The user is asked only when closeAsksFirst says so for the current tick and the last scan
  // start; any answer but Yes keeps the explorer open.
  if (closeAsksFirst(GetTickCount(), ExplorerScanControl::lastStartTick()) &&
      MessageBoxW(explorer.window_, asWide(uiStrings.szCloseWindow.data()), L"Orvicel", MB_YESNO | MB_ICONQUESTION) !=
          IDYES) {
    return;
  }
  explorer.setup_.loop.sessionReloadRequested = false;
  // A reader waiting for a vanished device holds the source: the user is
  // asked whether to stop it, and the explorer stays meanwhile.
  if (explorer.sideWindows_.keepOpenForDeviceWait()) return;
  // A reader waiting for a device is told to stop before the window is destroyed.
  if (explorer.setup_.volume.source != nullptr) explorer.setup_.volume.source->abortDeviceWait();
  DestroyWindow(explorer.window_);
}

void ExplorerCommands::showContextMenu(Explorer& explorer, HWND over, POINT at) {
  if (HWND tree = explorer.treePane_.handle(); over == tree) {
    // The tree's selection timer is stopped, and the item under the pointer, if any, is selected
    // before the menu shows.
    KillTimer(explorer.window_, treeSelectTimer);
    TVHITTESTINFO hit{};
    hit.pt = at;
    ScreenToClient(tree, &hit.pt);
    if (HTREEITEM item = TreeView_HitTest(tree, &hit)) TreeView_SelectItem(tree, item);
    // Its Properties show the tree's folder, as Alt+Enter does there.
    SetFocus(tree);
    TrackPopupMenu(GetSubMenu(explorer.menus_.folderPopup(), 0), TPM_LEFTBUTTON, at.x, at.y, 0, explorer.window_,
                   nullptr);
    return;
  }
  if (over == explorer.listPane_.handle()) {
    // CMD_RECOVER_DEFRAGMENTED is always among the file commands; CMD_RECOVER_MINIATURE only when
    // the table offers it.
    std::vector<int> fileCommands{CMD_RECOVER_DEFRAGMENTED};
    if (explorer.setup_.commands.offers(ExplorerFeature::recoverMiniature))
      fileCommands.push_back(CMD_RECOVER_MINIATURE);
    explorer.listPane_.showContextMenu(GetSubMenu(explorer.menus_.filePopup(), 0), at, fileCommands,
                                       [&explorer](int id) {
                                         // Ids outside the table stay enabled; table ids follow
                                         // the table's offer.
                                         const TableCommand* command = tableCommandOf(id);
                                         return command == nullptr || explorer.setup_.commands.offers(command->feature);
                                       });
  }
}

}  // namespace orvicel::win32
