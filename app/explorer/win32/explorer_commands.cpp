#include <windowsx.h>

#include <algorithm>

#include "app/common/win32/activity_dump_file.h"
#include "app/common/win32/wide_chars.h"
#include "app/display_filter/published_display_filter.h"
#include "app/explorer/check_marks.h"
#include "app/explorer/close_question.h"
#include "app/explorer/explorer_rows.h"
#include "app/explorer/row_commands.h"
#include "app/explorer/win32/explorer_session.h"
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
#include "scan/recovery/reassembly/reassembling_saver.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {
namespace {

std::optional<ExplorerFeature> featureOfCommand(int id) {
  switch (id) {
    case CMD_FIND:
    case CMD_ADVANCED_FIND: return ExplorerFeature::search;
    case CMD_BREAK:
    case CMD_BREAK_SEARCH: return ExplorerFeature::breakSearch;
    case CMD_ADVANCED_SEARCH: return ExplorerFeature::advancedSearch;
    case CMD_MINIATURES:
    case IDC_EXPLORER_MINIATURES_BUTTON: return ExplorerFeature::miniatures;
    case CMD_SWITCH_VIEW: return ExplorerFeature::switchView;
    case IDC_EXPLORER_DETAILS_BUTTON: return ExplorerFeature::details;
    case CMD_RECOVER_MINIATURE: return ExplorerFeature::recoverMiniature;
    case CMD_HEX_VIEW: return ExplorerFeature::hexView;
    case CMD_PROPERTIES: return ExplorerFeature::properties;
    case CMD_EDIT_FILE_SIZE: return ExplorerFeature::editFileSize;
    case CMD_PARTITIONS: return ExplorerFeature::partitionResults;
    case CMD_SAVE_SESSION: return ExplorerFeature::saveSession;
    case CMD_LOAD_SESSION: return ExplorerFeature::loadSession;
    case CMD_POSITION_LOG: return ExplorerFeature::positionLog;
    case CMD_TRAY_HELP:
    case CMD_HELP:
    case CMD_ONLINE_HELP: return ExplorerFeature::onlineHelp;
    case CMD_ABOUT: return ExplorerFeature::about;
    default: return std::nullopt;
  }
}

constexpr int featureMenuCommands[] = {CMD_FIND,         CMD_BREAK_SEARCH,      CMD_MINIATURES,           CMD_HEX_VIEW,
                                       CMD_PROPERTIES,   CMD_EDIT_FILE_SIZE,    CMD_RECOVER_MINIATURE,
                                       CMD_PARTITIONS,   CMD_SAVE_SESSION,      CMD_LOAD_SESSION,         CMD_HELP,
                                       CMD_ONLINE_HELP,  CMD_ABOUT,             CMD_BREAK,                CMD_ADVANCED_SEARCH};

}  // namespace

void ExplorerSession::setFeatureMenus() {
  for (HMENU menu : {GetMenu(window), filePopup, folderPopup, searchPopup}) {
    for (const int id : featureMenuCommands) {
      const std::optional<ExplorerFeature> feature = featureOfCommand(id);
      if (feature && !setup.features.offers(*feature)) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
    }
  }
  // Set again on a language change, which may come while a search runs.
  EnableMenuItem(GetMenu(window), CMD_BREAK_SEARCH, MF_BYCOMMAND | (search.running() ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(GetMenu(window), CMD_NO_FAVORITES, MF_BYCOMMAND | MF_GRAYED);
  setMenuItemText(GetMenu(window), CMD_NO_FAVORITES, uiStrings.szCurrentlyThereIsNoFavorites.data());
  if (searchBar != nullptr && !setup.features.offers(ExplorerFeature::search)) {
    SendMessageW(searchBar, TB_ENABLEBUTTON, CMD_FIND, FALSE);
    EnableWindow(searchCombo, FALSE);
  }
}

namespace {

std::optional<RowCommand> rowCommandOf(int id) {
  switch (id) {
    case CMD_HEX_VIEW: return RowCommand::hexView;
    case CMD_EDIT_FILE_SIZE: return RowCommand::editFileSize;
    case CMD_PROPERTIES: return RowCommand::properties;
    default: return std::nullopt;
  }
}

}  // namespace

bool ExplorerSession::keyCommandGreyed(int id) const {
  const UINT state = GetMenuState(GetMenu(window), static_cast<UINT>(id), MF_BYCOMMAND);
  if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0) return true;
  const std::optional<ExplorerFeature> feature = featureOfCommand(id);
  if (feature && !setup.features.offers(*feature)) return true;
  const std::optional<RowCommand> rowCommand = rowCommandOf(id);
  if (!rowCommand || !feature) return false;
  const std::optional<FocusedRow> row = rowFor(*feature);
  return !rowTakesCommand(row ? &row->record() : nullptr, *rowCommand);
}

void ExplorerSession::command(int id, int notification) {
  if (id >= CMD_FIRST_FAVORITE && id <= CMD_LAST_FAVORITE) {
    openFavorite(static_cast<std::uint32_t>(id));
    return;
  }
  // An accelerator reaches the window whatever the menu shows.
  if (notification == 1 && keyCommandGreyed(id)) {
    MessageBeep(MB_OK);
    return;
  }
  if (const std::optional<ExplorerFeature> feature = featureOfCommand(id)) {
    if (notification <= 1 || id == IDC_EXPLORER_MINIATURES_BUTTON || id == IDC_EXPLORER_DETAILS_BUTTON) {
      if (setup.features.offers(*feature)) {
        setup.features.runOnRow(*feature, window, rowFor(*feature));
      }
    }
    return;
  }
  switch (id) {
    case CMD_OPEN_ITEM: {
      const HWND focus = GetFocus();
      if (focus == listPane.handle()) {
        if (const std::optional<std::size_t> row = listPane.focusedRow(); row && !listingRunning()) openRow(*row);
      } else if (focus != nullptr && GetParent(focus) == pathCombo) {
        goToTypedPath();
      } else if (focus != nullptr && GetParent(focus) == searchCombo) {
        command(CMD_FIND, 0);
      }
      return;
    }
    case CMD_TYPED_PATH: goToTypedPath(); return;
    case IDC_EXPLORER_SEARCH:
      if (notification == CBN_EDITCHANGE && setup.features.offers(ExplorerFeature::search) && search.typed()) {
        listFolderAgain();
      }
      return;
    case CMD_CLOSE: close(); return;
    case CMD_BACK: goToHistory(history.back()); return;
    case CMD_NEXT: goToHistory(history.next()); return;
    case CMD_UP: {
      const std::shared_ptr<const Listing> shown = listPane.current();
      if (shown && !shown->empty() && chain.size() > 1) openRow(0);
      return;
    }
    case CMD_PATH_HISTORY:
      if (notification == CBN_SELCHANGE) {
        const LRESULT picked = SendMessageW(pathCombo, CB_GETCURSEL, 0, 0);
        if (picked >= 0) goToHistory(history.select(static_cast<std::size_t>(picked)));
      }
      return;
    case CMD_FOLDERS_TREE:
    case IDC_EXPLORER_TREE_BUTTON: showTreePane(!treeShown); return;
    case CMD_DETAILS:
      if (setup.features.offers(ExplorerFeature::details)) setup.features.run(ExplorerFeature::details, window, {});
      SetFocus(listPane.handle());
      return;
    case CMD_RECOVER: recover(false, false); return;
    case CMD_RECOVER_JOINED: recover(false, true); return;
    case CMD_RECOVER_FOLDER: recover(true, false); return;
    case CMD_RECOVER_DEFRAGMENTED: recoverReassembling(); return;
    case CMD_DISPLAY_FILTER:
      if (displayFilter != nullptr) {
        const bool show = !IsWindowVisible(displayFilter);
        ShowWindow(displayFilter, show ? SW_SHOW : SW_HIDE);
        CheckMenuItem(GetMenu(window), CMD_DISPLAY_FILTER, show ? MF_CHECKED : MF_UNCHECKED);
      }
      return;
    case CMD_CONFIG_FOLDERS:
      if (setup.configureFolders) setup.configureFolders(window);
      return;
    case CMD_DUMP_ACTIVITIES: {
      // What runs now, for a user whose program seems to hang; quiet either way.
      const std::span<const char16_t> folder = setup.settingsFolder;
      const auto end = std::find(folder.begin(), folder.end(), u'\0');
      writeSerIndexDump(std::u16string_view(folder.data(), static_cast<std::size_t>(end - folder.begin())), u"",
                        activityTable());
      return;
    }
    case CMD_SELECT_ALL: listPane.changeChecks(selectAll); return;
    case CMD_UNSELECT_ALL: listPane.changeChecks(unselectAll); return;
    case CMD_INVERT_SELECTION: listPane.changeChecks(invertSelection); return;
    case CMD_SELECT:
      if (const std::optional<std::size_t> row = listPane.focusedRow()) listPane.toggleCheck(*row);
      return;
    case CMD_REFRESH: refreshCurrentFolder(); return;
    case CMD_TAB: {
      const HWND focus = GetFocus();
      if (focus == treePane.handle()) {
        SetFocus(listPane.handle());
      } else if (focus == listPane.handle()) {
        SetFocus(navigationBar);
      } else if (focus == navigationBar) {
        SetFocus(pathCombo);
      } else if (focus != nullptr && GetParent(focus) == pathCombo) {
        SetFocus(searchCombo);
      } else if (focus != nullptr && (focus == searchCombo || GetParent(focus) == searchCombo)) {
        SetFocus(searchBar);
      } else if (focus == searchBar) {
        SetFocus(treePane.handle());
      }
      return;
    }
    case CMD_SHOW_NAME:
      if (const std::optional<std::size_t> row = listPane.focusedRow()) {
        const std::shared_ptr<const Listing> shown = listPane.current();
        if (shown && *row < shown->size() && (shown->record(*row).attribute & attributeFolder) == 0) {
          const std::u16string name(shown->name(*row));
          MessageBoxW(window, asWide(name.c_str()), L"", MB_OK);
        }
      }
      return;
    case CMD_DEEP_SCAN:
      if (scan.press()) deepScanEnded();
      return;
    case CMD_LANGUAGE:
      // A language picked there reaches the explorer through relocalize().
      showLanguageDialog(window, window);
      return;
    case CMD_ADD_FAVORITE: addFavorite(); return;
    case CMD_CLEAR_FAVORITES: clearFavorites(); return;
    default: return;
  }
}

void ExplorerSession::deepScanEnded() {
  scan.scanEnded();
  treePane.updateCounts();
  if (growsWhileScanning(currentFolder.reference, rules)) refreshCurrentFolder();
}

void ExplorerSession::recoverReassembling() {
  // What other entries claim is known whole only once the scan has walked
  // the volume (or a session holds what it found).
  const bool scanFinished = setup.resume.has_value() || scan.state().ended;
  if (!scanFinished &&
      MessageBoxW(window, asWide(uiStrings.szScanNotCompleted.data()), L"Orvicel", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // The claims of every entry found, from the root and the virtual folders
  // down, walked by the worker when the first file needs them.
  ListingFolderContents folders(explored);
  ReassemblingSaver reassembling(entriesUnder(volumeRoots(), folders));
  recover(false, false, &reassembling);
}

bool ExplorerSession::recover(bool folderRecovery, bool join, FileSaver* saver) {
  const std::shared_ptr<const Listing> shown = listPane.current();
  if (!shown || listingRunning()) return false;
  // Recover on a folder of the tree recovers all the list shows of it.
  if (folderRecovery || GetFocus() == treePane.handle()) listPane.changeChecks(selectAll);
  std::u16string joinName;
  if (join) {
    JoinRange range = joinRange(*shown);
    if (!range.possible()) return false;
    joinName = std::move(range.name);
  }
  const std::optional<std::size_t> focused = listPane.focusedRow();
  const RecoverPlan plan = planRecovery(*shown, focused ? static_cast<std::int64_t>(*focused) : -1);
  if (plan.decision == RecoverDecision::nothingToRecover || plan.decision == RecoverDecision::pleaseSelectFiles) {
    const char16_t* text = plan.decision == RecoverDecision::nothingToRecover ? uiStrings.szNothingToRecover.data()
                                                                                : uiStrings.szPleaseSelectFiles.data();
    MessageBoxW(window, asWide(text), L"Orvicel", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  std::vector<RecoveryItem> items;
  items.reserve(shown->size());
  for (std::size_t row = 0; row < shown->size(); ++row) {
    const ScanEntry& record = shown->record(row);
    items.push_back({record, std::u16string(shown->name(row)), (record.attribute & attributeFolder) != 0,
                     shown->checked(row)});
  }
  ListingFolderContents folders(explored);
  const std::shared_ptr<const DisplayFilterValue> filter = publishedDisplayFilter().snapshot();
  RecoveryRequest request{.volume = setup.volume,
                          .saving = setup.wiring.saving(),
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
                          .currentFolder = path.text(),
                          .source = setup.protectedSource,
                          .saver = saver};
  if (displayFilter != nullptr) EnableWindow(displayFilter, FALSE);
  const bool started = recoverEntries(window, request);
  if (displayFilter != nullptr) EnableWindow(displayFilter, TRUE);
  for (std::size_t row = 0; row < items.size(); ++row) shown->setChecked(row, items[row].checked);
  // A folder recovery the user called off leaves no marks of its own.
  if (!started && folderRecovery) unselectAll(*shown);
  listPane.redraw();
  return started;
}

std::vector<RecoveryItem> ExplorerSession::volumeRoots() const {
  const FileSystem& fileSystem = explored.fileSystem;
  std::vector<RecoveryItem> roots;
  ScanEntry root = fileSystem.rootFolderRecord().value_or(ScanEntry{});
  if (!fileSystem.rootFolderRecord()) {
    root.firstCluster.set(fileSystem.rootFolderReference(explored.volume));
    root.attribute = attributeFolder;
  }
  roots.push_back({root, std::u16string(), true, true});
  for (const VirtualFolder folder : virtualFoldersInListOrder) {
    roots.push_back({virtualFolderRow(folder, fileSystem.listingRules()), std::u16string(), true, true});
  }
  return roots;
}

void ExplorerSession::close() {
  if (closeAsksFirst(GetTickCount(), ExplorerScanControl::lastStartTick()) &&
      MessageBoxW(window, asWide(uiStrings.szCloseWindow.data()), L"Orvicel", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  setup.loop.sessionReloadRequested = false;
  // A reader waiting for a vanished device holds the source: the user is
  // asked whether to stop it, and the explorer stays meanwhile.
  if (readingDialogs && readingDialogs->keepOpenForDeviceWait()) return;
  if (setup.volume.source != nullptr) setup.volume.source->abortDeviceWait();
  DestroyWindow(window);
}

void ExplorerSession::showContextMenu(HWND over, POINT at) {
  if (HWND tree = treePane.handle(); over == tree) {
    KillTimer(window, treeSelectTimer);
    TVHITTESTINFO hit{};
    hit.pt = at;
    ScreenToClient(tree, &hit.pt);
    if (HTREEITEM item = TreeView_HitTest(tree, &hit)) TreeView_SelectItem(tree, item);
    // Its Properties show the tree's folder, as Alt+Enter does there.
    SetFocus(tree);
    TrackPopupMenu(GetSubMenu(folderPopup, 0), TPM_LEFTBUTTON, at.x, at.y, 0, window, nullptr);
    return;
  }
  if (over == listPane.handle()) {
    std::vector<int> fileCommands{CMD_RECOVER_DEFRAGMENTED};
    if (setup.features.offers(ExplorerFeature::recoverMiniature)) fileCommands.push_back(CMD_RECOVER_MINIATURE);
    listPane.showContextMenu(GetSubMenu(filePopup, 0), at, fileCommands, [this](int command) {
      const std::optional<ExplorerFeature> feature = featureOfCommand(command);
      return !feature || setup.features.offers(*feature);
    });
  }
}

}  // namespace orvicel::win32
