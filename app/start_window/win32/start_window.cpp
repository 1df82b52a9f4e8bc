/*
 * Runs the start window as a modal dialog: the drive list with its tabs, the icon row, and the
 * worker thread that lists the drives or loads an image. Each WindowState is made in onInit and
 * kept in the dialog's slot. One worker at a time fills the shared DriveTables and posts
 * msgDrivesReady or msgImageLoaded; only that message hands the tables back to the window, which
 * then joins the thread, refills the list and offers repairs. Closing while a worker runs only
 * sets closeRequested, and the window ends when the worker's message arrives. Device changes and
 * window activation go to DeviceRefresh, which decides when a listing that keeps the loaded images
 * is due.
 */
#include "app/start_window/win32/start_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/common/product_caption.h"
#include "app/common/win32/shell.h"
#include "app/common/win32/system_info.h"
#include "app/common/win32/wide_chars.h"
#include "app/config/ini_values.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/language_texts.h"
#include "app/language/text_lines.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/load_language.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/anchor_layout.h"
#include "app/layout/win32/anchors.h"
#include "app/layout/win32/control_helpers.h"
#include "app/layout/win32/tooltips.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "app/read_errors/win32/reading_window_dialogs.h"
#include "app/start_window/device_refresh.h"
#include "app/start_window/image_loading.h"
#include "app/start_window/recycle_bin_tile.h"
#include "app/start_window/searching_text.h"
#include "app/start_window/win32/animated_pictures.h"
#include "app/start_window/win32/device_notifications.h"
#include "app/start_window/win32/drive_list_view.h"
#include "app/start_window/win32/drop_message_filter.h"
#include "app/start_window/win32/recycle_bin_report.h"
#include "app/start_window/win32/scan_mode_dialog.h"
#include "app/start_window/win32/start_icon_row.h"
#include "app/start_window/win32/start_window_buttons.h"
#include "app/start_window/win32/start_window_commands.h"
#include "app/start_window/win32/start_window_keys.h"
#include "app/start_window/win32/start_window_menus.h"
#include "app/start_window/win32/status_icon.h"
#include "app/start_window/win32/system_drive_answers.h"
#include "app/update/win32/update_check.h"
#include "core/case_tables.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

// The timer ID must differ from recycleBlinkTimer, since both timers send their WM_TIMER to this
// window and onTimer tells them apart by ID.
constexpr UINT_PTR searchingTimer = 2;
constexpr WORD systemWarningIcon = 32515;  // OIC_WARNING, which needs OEMRESOURCE
constexpr int minimumWidth = 700;
constexpr int minimumHeight = 400;
// A dropped path of this length or more is rejected, and chosen paths are read into a buffer of
// the same size.
constexpr std::size_t windowPathCapacity = 512;
constexpr std::size_t captionsCapacity = 512;
constexpr std::u16string_view startWindowSection = u"WINDOW_SELECT_DRIVE";
// All of these are disabled while the worker runs. startWorker enables IDCANCEL again at once, so
// the window can still be closed.
constexpr int buttonsEnabledByReadiness[] = {IDOK, IDCANCEL, IDC_START_OPEN, IDC_START_TOOLS, IDC_START_REFRESH};

// The open start window, or null. relocalizeOpenStartWindow ignores any other handle, and
// startWindow returns this one.
HWND openWindow = nullptr;
// Only the first opening of a run lets hovering pause the tile's blinking.
bool openedBefore = false;
// Set once per run, so the administrator warning is given at the first listing only.
bool adminWarningGiven = false;
// The language listener is added once per run and never removed; it checks openWindow, so it does
// nothing while no start window is open.
bool languageListenerAdded = false;

struct WindowState {
  explicit WindowState(StartWindowContext& windowContext) : context(windowContext) {}
  StartWindowContext& context;
  DriveListView view;
  SystemDrives drives;
  std::thread worker;  // the enumeration or the image load, one at a time
  // True while the worker runs. At an opening with images already loaded, it is also true until
  // the posted msgDrivesReady arrives. It blocks a second worker, sorting, tab refills and several
  // commands.
  bool enumerating = false;
  bool closeRequested = false;
  // Set only once the worker's message has been handled. Until then selectedRecord returns null,
  // so the tables are not read while the worker owns them.
  bool drivesReady = false;
  // The table row of the selected item (the item's lParam), not its place in the list; -1 for no
  // selection.
  int selectedRow = -1;
  DriveEnumerationResult enumeration;
  // The repair of the image loaded last, when its listing found one to offer.
  std::optional<RepairOffer> imageRepairOffer;
  std::optional<SearchingText> searching;
  HWND tooltip = nullptr;
  std::optional<StartIconRow> icons;
  // The read errors and device waits of the drive listing and of the
  // images loaded are shown while the window is open.
  std::optional<ScopedWindowDiskEvents> enumerationEvents;
  std::optional<ReadingWindowDialogs> readErrors;
  DeviceRefresh devices;
  std::optional<DiskArrivalNotifications> diskArrivals;
};

using StartWindowSlot = OwnedDialogState<WindowState>;

void showStartMessage(HWND window, const char16_t* text, const char16_t* caption = u"Orvicel", UINT icon = MB_ICONINFORMATION) {
  MessageBoxW(window, asWide(text), asWide(caption), MB_OK | icon);
}

void enableButtons(HWND window, bool enable) {
  for (const int id : buttonsEnabledByReadiness) EnableWindow(GetDlgItem(window, id), enable);
  // After enabling, OK stays greyed unless a row is selected. The state must already be in the
  // slot for this lookup.
  if (enable) EnableWindow(GetDlgItem(window, IDOK), StartWindowSlot::of(window)->selectedRow >= 0);
}

void showSearching(HWND window, WindowState& state, bool show) {
  HWND line = GetDlgItem(window, IDC_START_SEARCHING);
  if (show) {
    state.searching.emplace(uiStrings.szSearching.data());
    // The line starts empty; each timer tick shows the next frame.
    SetWindowTextW(line, L"");
    SetTimer(window, searchingTimer, static_cast<UINT>(searchingTypingTick.count()), nullptr);
  } else {
    KillTimer(window, searchingTimer);
    state.searching.reset();
  }
  ShowWindow(line, show ? SW_SHOW : SW_HIDE);
  runSearchSpinner(GetDlgItem(window, IDC_START_SPINNER), show);
}

void onSearchingTick(HWND window, WindowState& state) {
  if (!state.searching) return;
  const SearchingText::Frame frame = state.searching->tick();
  SetDlgItemTextW(window, IDC_START_SEARCHING, asWide(frame.text.c_str()));
  // Each frame says how long to wait before the next, so the timer is set again with a new
  // interval at every tick.
  SetTimer(window, searchingTimer, static_cast<UINT>(frame.nextTick.count()), nullptr);
}

void joinWorker(WindowState& state) {
  if (state.worker.joinable()) state.worker.join();
}

// The worker owns the tables until it posts; the window reads them only
// after the message, so the list's rows (whose drawing reads the tables)
// are taken away first. Critical-error boxes are kept off on the worker so
// an empty card reader does not stop it, and the thread's mode is put back.
template <typename Work>
void startWorker(HWND window, WindowState& state, Work work) {
  // A worker that has posted but has not been joined yet is joined here, since assigning to a
  // joinable std::thread ends the program.
  joinWorker(state);
  ListView_DeleteAllItems(state.view.list);
  state.enumerating = true;
  state.drivesReady = false;
  enableButtons(window, false);
  // Cancel stays usable during the work; exitProgram then waits for the worker through
  // closeRequested.
  EnableWindow(GetDlgItem(window, IDCANCEL), TRUE);
  showSearching(window, state, true);
  try {
    state.worker = std::thread([window, work] {
      DWORD previousMode = 0;
      // SetThreadErrorMode returns nonzero on success. The old mode is put back only when it was
      // really changed.
      const bool modeSet = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode) != 0;
      work(window);
      if (modeSet) SetThreadErrorMode(previousMode, nullptr);
    });
  } catch (const std::system_error&) {
    state.enumerating = false;
    showSearching(window, state, false);
    enableButtons(window, true);
  }
}

// Refresh starts without images; a device that came or went changes the
// drives and leaves the images the user loaded.
enum class Listing { fresh, keepingImages };

void startEnumeration(HWND window, WindowState& state, Listing listing = Listing::fresh) {
  // A second listing never starts while a worker runs.
  if (state.enumerating) return;
  state.selectedRow = -1;
  state.devices.refreshStarted();
  // The worker holds a pointer to the state. onDestroy joins the worker before the window's state
  // goes.
  WindowState* shared = &state;
  startWorker(window, state, [shared, listing](HWND target) {
    DriveTables& tables = shared->context.tables;
    shared->enumeration = listing == Listing::fresh ? enumerateDrives(shared->drives, tables)
                                                    : enumerateDrivesKeepingImages(shared->drives, tables);
    // Posted as the worker's last step on the tables; from here on the window may read them.
    PostMessageW(target, msgDrivesReady, 0, 0);
  });
}

DeviceRefresh::WindowNow windowNow(HWND window, const WindowState& state) {
  return {.active = GetForegroundWindow() == window, .busy = state.enumerating};
}

void refreshIf(bool due, HWND window, WindowState& state) {
  if (due) startEnumeration(window, state, Listing::keepingImages);
}

// Offers the repair of each disk whose listing found lost partitions,
// damaged boot records or lost table entries. True when the user opened a
// volume there: the window ends and the loop explores it.
bool offerRepairs(HWND window, WindowState& state, std::vector<RepairOffer> offers) {
  // No repair is offered while a session load is pending or when the program has no repair tool.
  if (!state.context.tools.repairDisk || state.context.loop.sessionLoadPending) return false;
  for (const RepairOffer& offer : offers) {
    // Each offer opens the repair dialog in turn; a null answer moves on to the next disk.
    const VolumeRecord* chosen = state.context.tools.repairDisk(window, offer, state.context.loop);
    if (chosen == nullptr) continue;
    chooseSource(state.context.loop, *chosen);
    // The window ends at once; the caller returns without its remaining steps.
    EndDialog(window, IDOK);
    return true;
  }
  return false;
}

void onDrivesReady(HWND window, WindowState& state) {
  // The worker posted as its last step on the tables, so after the post it only puts its error
  // mode back and the join returns soon.
  joinWorker(state);
  state.enumerating = false;
  showSearching(window, state, false);
  // A close asked for during the work ends the window now, with 0 as exitProgram gives.
  if (state.closeRequested) {
    EndDialog(window, 0);
    return;
  }
  state.drivesReady = true;
  fillDriveListView(state.view, state.context.tables);
  // Some volumes did not fit in the tables; the user is told that the list is incomplete.
  if (state.context.tables.volumesLeftOut != 0) showStartMessage(window, uiStrings.szTooManyVolumes.data());
  if (state.enumeration.readErrorsSeen) {
    showStartMessage(window, uiStrings.szDamagedDiskDetectedInit.data(), uiStrings.szWarning.data());
    // Cleared so that a later message does not repeat the warning.
    state.enumeration.readErrorsSeen = false;
  }
  // Without administrator rights no physical disk opens: said once a run,
  // after the list shows what could be listed.
  if (!adminWarningGiven && !isUserAdmin()) {
    adminWarningGiven = true;
    showStartMessage(window, uiStrings.szNeedAdministrative.data(), u"Orvicel", MB_ICONWARNING);
  }
  enableButtons(window, true);
  // std::exchange empties the stored offers, so each listing's offers are made only once.
  if (offerRepairs(window, state, std::exchange(state.enumeration.repairOffers, {}))) return;
  // A device that came or went while the drives were being listed.
  refreshIf(state.devices.windowActivated(windowNow(window, state)), window, state);
}

void onImageLoaded(HWND window, WindowState& state, ImageLoadOutcome outcome) {
  joinWorker(state);
  state.enumerating = false;
  showSearching(window, state, false);
  if (state.closeRequested) {
    EndDialog(window, 0);
    return;
  }
  state.drivesReady = true;
  // A loaded image shows on the images tab, whatever tab was open.
  state.view.tab = DriveTab::images;
  TabCtrl_SetCurSel(state.view.tabs, static_cast<int>(DriveTab::images));
  fillDriveListView(state.view, state.context.tables);
  enableButtons(window, true);
  if (outcome == ImageLoadOutcome::notOpened) showStartMessage(window, uiStrings.szCantOpenImageFile.data(), u"Orvicel", MB_ICONERROR);
  if (outcome == ImageLoadOutcome::limitReached) showStartMessage(window, uiStrings.szMaxImagesLoaded.data());
  std::vector<RepairOffer> offers;
  // The offer is taken out of the state, so it is made only once.
  if (std::optional<RepairOffer> offer = std::exchange(state.imageRepairOffer, std::nullopt))
    offers.push_back(std::move(*offer));
  // The result is not needed here: when a volume was opened, EndDialog has already run and nothing
  // follows.
  offerRepairs(window, state, std::move(offers));
}

void loadImageFile(HWND window, WindowState& state, const std::u16string& chosen) {
  // The image limit is checked before the network question, so the user is not asked in vain.
  if (!imageLoadAllowed(state.context.tables)) {
    showStartMessage(window, uiStrings.szMaxImagesLoaded.data());
    return;
  }
  // A path on the network loads only after the user answers Yes.
  if (isNetworkPath(chosen) && MessageBoxW(window, asWide(uiStrings.szImageOnNetwork.data()), L"Orvicel",
                                           MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  WindowState* shared = &state;
  // chosen is captured by value, so the worker keeps its own copy of the path.
  startWorker(window, state, [shared, chosen](HWND target) {
    ImageLoad load = loadImageIntoTables(chosen, shared->context.tables, shared->context.sources,
                                         shared->drives.opened());
    // Written by the worker before it posts, and read by onImageLoaded only after the message
    // arrives.
    shared->imageRepairOffer = std::move(load.repairOffer);
    // The outcome travels in wParam and is cast back in the handler.
    PostMessageW(target, msgImageLoaded, static_cast<WPARAM>(load.outcome), 0);
  });
}

void loadImage(HWND window, WindowState& state) {
  if (state.enumerating) return;
  std::array<char16_t, windowPathCapacity> path{};
  if (chooseFileToOpen(window, uiStrings.szLoadImageFile.data(), uiStrings.szIMG, path)) {
    loadImageFile(window, state, path.data());
  }
}

// A file dropped on the window is loaded as an image, as if chosen in the
// Open menu; a shortcut stands for the file it points to.
void onDroppedFiles(HWND window, WindowState& state, HDROP drop) {
  std::array<wchar_t, windowPathCapacity> dropped{};
  // Only the first file of a drop of several files is taken.
  const UINT length = DragQueryFileW(drop, 0, dropped.data(), static_cast<UINT>(dropped.size()));
  // The drop handle is freed right after reading, so it is freed on every path, the early returns
  // included.
  DragFinish(drop);
  // A drop while the worker runs is ignored, and so is one whose name was empty or did not fit.
  if (length == 0 || length >= dropped.size() || state.enumerating) return;
  std::u16string path(asUtf16(dropped.data()));
  // The last four characters are compared without case, e.g. "disk.LNK" counts as a shortcut. size
  // > 4 requires at least one character before the extension.
  if (path.size() > 4 && sameNameIgnoringCase(std::u16string_view(path).substr(path.size() - 4), u".lnk")) {
    std::array<char16_t, windowPathCapacity> target{};
    // A shortcut that cannot be resolved, or that resolves to an empty target, loads nothing.
    if (FAILED(resolveShortcut(window, path, target)) || target[0] == 0) return;
    path = target.data();
  }
  loadImageFile(window, state, path);
}

// The row the user selected, once the tables can be read.
const VolumeRecord* selectedRecord(const WindowState& state) {
  if (!state.drivesReady || state.selectedRow < 0) return nullptr;
  // selectedRow is a table row, so it indexes the volumes table directly.
  return &state.context.tables.volumes[static_cast<std::size_t>(state.selectedRow)];
}

void openSelected(HWND window, WindowState& state) {
  // Cleared on every open attempt, even when nothing is selected.
  state.context.loop.sourceAlreadyMounted = false;
  const VolumeRecord* row = selectedRecord(state);
  if (row == nullptr) return;
  // A drive of zero sectors cannot be opened; the user is told and the window stays.
  if (row->sectorCount.get() == 0) {
    showStartMessage(window, uiStrings.szDriveIsEmpty.data());
    return;
  }
  if (sameNameIgnoringCase(row->displayLabel.get(), u"BitLocker Boot")) showStartMessage(window, uiStrings.szBitLockerInfo.data());
  // The source is chosen before the scan dialog. When that dialog is cancelled, the window simply
  // stays open for another choice.
  chooseSource(state.context.loop, *row);
  // A whole disk is searched for partitions or scanned for files as the
  // user chooses; Cancel leaves the window open.
  if (row->wholeDisk.get() != 0 && !showScanModeDialog(window, *row, state.context.loop)) return;
  EndDialog(window, IDOK);
}

void exitProgram(HWND window, WindowState& state) {
  // While the read-error dialogs wait for a device, closing is refused.
  if (state.readErrors && state.readErrors->keepOpenForDeviceWait()) return;
  if (state.enumerating) {
    // The worker is asked to stop; the window ends when it has.
    state.closeRequested = true;
    state.drives.requestClose();
    return;
  }
  EndDialog(window, 0);
}

void onStartWindowCommand(HWND window, WindowState& state, int command) {
  switch (command) {
    case IDOK:
    // cmdOpenSelected takes the same path as OK and a double click.
    case cmdOpenSelected:
      openSelected(window, state);
      break;
    case IDCANCEL:
      exitProgram(window, state);
      break;
    case IDC_START_REFRESH:
      startEnumeration(window, state);
      break;
    case IDC_START_OPEN:
    case IDC_START_TOOLS:
      showButtonMenu(window, state.context.tools, command);
      break;
    case cmdLoadImage:
      loadImage(window, state);
      break;
    case cmdDriveSettings:
      // A drive-settings run that returns true ends the window with IDOK.
      if (runDriveSettings(window, state.context, selectedRecord(state))) EndDialog(window, IDOK);
      break;
    case cmdCreateImage:
      runCreateImage(window, state.context, selectedRecord(state));
      break;
    case cmdMountNtfs:
      // Mounting, session loading and backup loading wait while the worker owns the tables.
      if (!state.enumerating && runMountNtfsFromSector(window, state.context, selectedRecord(state))) {
        EndDialog(window, IDOK);
      }
      break;
    case cmdLoadSession:
      if (!state.enumerating && runLoadSession(window, state.context)) EndDialog(window, IDOK);
      break;
    case cmdLoadBackup:
      if (!state.enumerating) runLoadBackup(window, state.context);
      break;
    case cmdConfigFolders:
      if (state.context.tools.configureFolders) state.context.tools.configureFolders(window);
      break;
    default:
      break;
  }
}

LRESULT onNotify(HWND window, WindowState& state, NMHDR& header) {
  if (header.idFrom == IDC_START_TABS && header.code == TCN_SELCHANGE) {
    // The tab index is taken directly as the DriveTab value.
    state.view.tab = static_cast<DriveTab>(TabCtrl_GetCurSel(state.view.tabs));
    // While the worker owns the tables, the tab changes but the list is filled only when the
    // worker's message arrives.
    if (!state.enumerating) fillDriveListView(state.view, state.context.tables);
    return 0;
  }
  if (header.idFrom != IDC_START_LIST) return 0;
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // Changes other than to an item's state, such as text or image changes, leave the selection
      // as it is.
      if ((change.uChanged & LVIF_STATE) == 0) return 0;
      if ((change.uNewState & LVIS_SELECTED) != 0) state.selectedRow = static_cast<int>(change.lParam);
      else if ((change.uOldState & LVIS_SELECTED) != 0) state.selectedRow = -1;
      // OK follows the selection only once the tables can be read.
      if (state.drivesReady) EnableWindow(GetDlgItem(window, IDOK), state.selectedRow >= 0);
      return 0;
    }
    case NM_DBLCLK:
      if (reinterpret_cast<const NMITEMACTIVATE&>(header).iItem >= 0) openSelected(window, state);
      return 0;
    case NM_RCLICK:
      if (reinterpret_cast<const NMITEMACTIVATE&>(header).iItem >= 0) showRowMenu(window, state.context.tools);
      return 0;
    case LVN_COLUMNCLICK:
      if (!state.enumerating &&
          sortDriveListView(state.view, state.context.tables, reinterpret_cast<const NMLISTVIEW&>(header).iSubItem)) {
        startEnumeration(window, state);
      }
      return 0;
    case NM_CUSTOMDRAW:
      // The custom-draw answer reaches the list through DWLP_MSGRESULT, which handle sets for
      // every WM_NOTIFY.
      return drawDriveListItem(state.view, state.context.tables, reinterpret_cast<NMLVCUSTOMDRAW&>(header));
    default:
      return 0;
  }
}

void anchorControls(HWND window) {
  // The warning, the tabs and the list grow with the window's width (the list in height as well).
  // The lower-left buttons move down, and OK and Cancel keep to the lower-right corner.
  const std::pair<int, std::uint32_t> anchors[] = {
      {IDC_START_WARNING_TITLE, anchorStretchRight}, {IDC_START_WARNING_TEXT, anchorStretchRight},
      {IDC_START_TABS, anchorStretchRight},          {IDC_START_LIST, anchorStretch},
      {IDC_START_REFRESH, anchorMoveDown},           {IDC_START_OPEN, anchorMoveDown},
      {IDC_START_TOOLS, anchorMoveDown},             {IDOK, anchorMoveRightDown},
      {IDCANCEL, anchorMoveRightDown},
  };
  for (const auto& [id, flags] : anchors) anchorControl(id, GetDlgItem(window, id), window, flags);
}

// The warning's first line goes above, its next two below it with a blank
// line between; each line is cut to the 511 characters a line may take.
void setTitleAndTexts(HWND window) {
  const std::u16string title = std::u16string(productCaption) + u" - " + uiStrings.szPleaseSelectDrive.data();
  SetWindowTextW(window, asWide(title.c_str()));
  const std::u16string_view warning = uiStrings.startWindowWarning.data();
  std::array<std::u16string, 3> lines;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    // 512 characters give each line at most 511 characters plus the null.
    std::array<char16_t, 512> line{};
    textLine(warning, index, line);
    lines[index] = line.data();
  }
  // With an empty third line, only the second line goes below, with no blank lines added.
  const std::u16string below = lines[2].empty() ? lines[1] : lines[1] + u"\r\n\r\n" + lines[2];
  SetDlgItemTextW(window, IDC_START_WARNING_TITLE, asWide(lines[0].c_str()));
  SetDlgItemTextW(window, IDC_START_WARNING_TEXT, asWide(below.c_str()));
  // The title is bold only when a bold UI font exists.
  if (HFONT bold = uiFonts().bold) {
    SendDlgItemMessageW(window, IDC_START_WARNING_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
  }
}

// The tab captions, ";"-separated, are a key of their own.
void localizeTabs(HWND tabs) {
  std::array<char16_t, captionsCapacity> captions{};
  readIniText(currentLanguage().texts, startWindowSection, u"#1113", captions);
  // An empty value leaves the tabs with the captions they already have.
  if (captions[0] != 0) setTabCaptions(tabs, captions.data());
}

// Every text of the window from the current language: at set-up, and again
// when the user picks another language while the window is open.
void localizeStartWindow(HWND window, WindowState& state) {
  localizeWindow(window, startWindowSection);
  localizeTabs(state.view.tabs);
  applyUiFontToChildren(window);
  setTitleAndTexts(window);
  setStartButtonTips(window, state.tooltip);
  if (state.icons) state.icons->localize();
}

void relocalizeOpenStartWindow(HWND window) {
  // The listener is called for any window handle; it acts only on the open start window.
  if (window == nullptr || window != openWindow) return;
  WindowState* state = StartWindowSlot::of(window);
  if (state == nullptr) return;
  localizeStartWindow(window, *state);
  if (state->readErrors) state->readErrors->relocalize();
  // The list is refilled for the new texts only while the tables can be read.
  if (state->drivesReady) fillDriveListView(state->view, state->context.tables);
}

// The tooltip window of the start window, which the program's other dialogs
// share while it exists.
HWND createSharedTooltipWindow(HWND window) {
  HWND tooltip = createTooltipWindow(window, TTS_ALWAYSTIP);
  // Other dialogs share this tooltip window only while it exists; onDestroy clears the share if it
  // is still this one.
  if (tooltip != nullptr) setSharedTooltipWindow(tooltip);
  return tooltip;
}

// The system's warning picture at the size of each control that shows it.
void prepareAnimations(HWND window) {
  makeSearchSpinner(GetDlgItem(window, IDC_START_SPINNER));
  for (const int id : {IDC_START_WARNING_TITLE_ICON, IDC_START_WARNING_ICON}) {
    HWND control = GetDlgItem(window, id);
    RECT client{};
    GetClientRect(control, &client);
    // The icon is square, at the control's smaller side, e.g. a control of 32 by 24 gets 24.
    const int side = std::min(client.right, client.bottom);
    // LR_SHARED loads the system's shared copy, which the program must not destroy.
    const auto warning = static_cast<HICON>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(systemWarningIcon), IMAGE_ICON, side, side, LR_SHARED));
    makePulsingIcon(control, warning);
  }
}

void onInit(HWND window, StartWindowContext& context) {
  WindowState* state = StartWindowSlot::make(window, context);
  // Without a state the window cannot run, so it ends with 0 at once.
  if (state == nullptr) {
    EndDialog(window, 0);
    return;
  }
  openWindow = window;
  // Read before openedBefore is set, so only the run's first opening counts as first.
  const bool firstOpening = !openedBefore;
  openedBefore = true;
  if (HICON icon = uiResources().mainIcon) SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  installStartWindowKeys(window);
  // The result is not needed: without a filter routine, every message arrives anyway.
  allowDroppedFiles(systemMessageFilter());
  state->tooltip = createSharedTooltipWindow(window);
  state->view.list = GetDlgItem(window, IDC_START_LIST);
  state->view.tabs = GetDlgItem(window, IDC_START_TABS);
  prepareDriveListView(state->view);
  // The icon row is made after the tooltip window, since it adds its tips to it.
  state->icons.emplace(window, context.tools, state->tooltip, firstOpening);
  state->enumerationEvents.emplace(state->drives.opened().source);
  state->readErrors.emplace(GetModuleHandleW(nullptr), window, ReadErrorWindow::startWindow, nullptr);
  state->diskArrivals.emplace(window);
  // Localizing comes after the icon row exists, so the row's texts are set here too.
  localizeStartWindow(window, *state);
  if (!languageListenerAdded) {
    addLanguageListener(relocalizeOpenStartWindow);
    languageListenerAdded = true;
  }
  setStartButtonPictures(window);
  prepareAnimations(window);
  themeButtonSetFlag(GetDlgItem(window, IDC_START_OPEN), true);
  themeButtonSetFlag(GetDlgItem(window, IDC_START_TOOLS), true);
  anchorControls(window);
  centerWindow(window);

  // Loaded images stay between openings; without any the drives are
  // listed afresh.
  if (context.tables.imagePaths.empty()) {
    startEnumeration(window, *state);
  } else {
    // No worker runs here. The posted message shows the kept tables, and onDrivesReady's join
    // finds no thread.
    PostMessageW(window, msgDrivesReady, 0, 0);
    // Set after the post, but before the message can be handled, so guarded actions wait for the
    // kept tables to show.
    state->enumerating = true;
  }
  // Any result of the start-up checks that is already waiting is handed on to this window.
  reportRecycleBinTo(window);
  reportUpdateTo(window);
}

void onDestroy(HWND window) {
  WindowState* state = StartWindowSlot::of(window);
  if (state == nullptr) return;
  KillTimer(window, searchingTimer);
  removeStartWindowKeys();
  // The mailboxes are cleared before the window goes, so later results wait for the next opening.
  reportRecycleBinTo(nullptr);
  reportUpdateTo(nullptr);
  // The icon row goes while the window still exists, so its destructor can kill the blink timer.
  state->icons.reset();
  state->diskArrivals.reset();
  // The share is cleared only when it is still this window's tooltip.
  if (sharedTooltipWindow() == state->tooltip) setSharedTooltipWindow(nullptr);
  // The drives are asked to close first, so that a running listing ends and the join can return.
  state->drives.requestClose();
  joinWorker(*state);
  // The read-error dialogs and the disk events go only after the worker has stopped.
  state->readErrors.reset();
  state->enumerationEvents.reset();
  openWindow = nullptr;
}

void onTimer(HWND window, WindowState& state, WPARAM timer) {
  if (timer == searchingTimer) onSearchingTick(window, state);
  if (state.icons && timer == recycleBlinkTimer) state.icons->blinkTick();
}

// The user can make the window no smaller than its controls need, from its
// first size on.
INT_PTR limitSize(LPARAM lParam) {
  auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
  // The window can never be made smaller than 700 by 400.
  limits.ptMinTrackSize = {minimumWidth, minimumHeight};
  return TRUE;
}

struct StartWindow {
  using Slot = StartWindowSlot;

  static constexpr auto init = onInit;

  static std::optional<INT_PTR> handle(HWND window, WindowState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_COMMAND:
        // The icons' IDs go to the row with their notice code; every other command goes to
        // onStartWindowCommand.
        if (state.icons && StartIconRow::isIcon(LOWORD(wParam))) {
          state.icons->command(LOWORD(wParam), HIWORD(wParam));
        } else {
          onStartWindowCommand(window, state, LOWORD(wParam));
        }
        return TRUE;
      case WM_NOTIFY:
        // A dialog procedure returns a WM_NOTIFY result through DWLP_MSGRESULT, not as its return
        // value.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, onNotify(window, state, *reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
      case msgDrivesReady:
        onDrivesReady(window, state);
        return TRUE;
      case msgImageLoaded:
        onImageLoaded(window, state, static_cast<ImageLoadOutcome>(wParam));
        return TRUE;
      case WM_DROPFILES:
        onDroppedFiles(window, state, reinterpret_cast<HDROP>(wParam));
        return TRUE;
      case WM_TIMER:
        onTimer(window, state, wParam);
        return TRUE;
      case msgRecycleBinState:
        if (state.icons) state.icons->reported(recycleBinStateOf(static_cast<INT_PTR>(wParam)));
        return TRUE;
      case msgUpdateOffered:
        // When the update tool says yes, the window closes as with Cancel, waiting for a running
        // worker.
        if (state.context.tools.offerUpdate && state.context.tools.offerUpdate(window)) exitProgram(window, state);
        return TRUE;
      case msgRecycleBalloonClicked:
        if (state.icons) state.icons->balloonClicked();
        return TRUE;
      case WM_SIZE:
        relayoutAnchoredControls(window);
        if (state.icons) state.icons->layout();
        // Sizing and moving also go on to the default handling.
        return std::nullopt;
      case WM_MOVE:
        if (state.icons) state.icons->followWindow();
        return std::nullopt;
      case WM_DEVICECHANGE:
        // Only drive-list changes count; DeviceRefresh decides whether a listing is due now or
        // later.
        if (changesDriveList(wParam)) refreshIf(state.devices.deviceChanged(windowNow(window, state)), window, state);
        return std::nullopt;
      case WM_ACTIVATE:
        // Deactivation is ignored; only gaining activation can start a listing that is due.
        if (LOWORD(wParam) != WA_INACTIVE) {
          refreshIf(state.devices.windowActivated(windowNow(window, state)), window, state);
        }
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  static constexpr auto destroy = onDestroy;
};

}  // namespace

INT_PTR runStartWindow(HINSTANCE instance, StartWindowContext& context) {
  // The window has no owner; it runs its own modal loop until EndDialog.
  return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_START_WINDOW), nullptr, startWindowProc,
                         reinterpret_cast<LPARAM>(&context));
}

HWND startWindow() { return openWindow; }

INT_PTR CALLBACK startWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_GETMINMAXINFO arrives before WM_INITDIALOG, when no WindowState exists yet, so it is
  // answered here without one.
  if (message == WM_GETMINMAXINFO) return limitSize(lParam);
  return dialogProcedure<StartWindow, drawThemeButton>(window, message, wParam, lParam);
}

}  // namespace orvicel::win32
