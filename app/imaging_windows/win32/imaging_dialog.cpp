#include "app/imaging_windows/win32/imaging_dialog.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/ui_resources.h"
#include "app/imaging_windows/imaging_window_rules.h"
#include "app/imaging_windows/win32/imaging_log_file.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/list_view_helpers.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "core/number_text.h"
#include "core/text_writer.h"
#include "disk/disk_source.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// From the job's thread; the numbers themselves wait in the counters.
constexpr UINT msgImagingLogged = 0x560;
constexpr UINT msgImagingSkipOff = 0x561;
constexpr UINT msgImagingEnded = 0x562;

constexpr UINT_PTR refreshTimer = 1;
constexpr UINT refreshMs = 25;  // the progress is shown at most this often
constexpr int progressRange = 1024;
constexpr int buttonIconSize = 16;
constexpr std::array<int, 8> skipControls{IDC_IMAGING_SKIP_GROUP,  IDC_IMAGING_SKIP_ONCE,   IDC_IMAGING_SKIP_CYCLIC,
                                          IDC_IMAGING_SKIP_DOUBLING, IDC_IMAGING_SKIP_LABEL, IDC_IMAGING_SKIP_LENGTH,
                                          IDC_IMAGING_SKIP_SPIN,   IDC_IMAGING_SKIP_UNIT};

class PostingEvents final : public ImagingEvents {
 public:
  explicit PostingEvents(HWND dialog) : dialog_(dialog) {}
  void logged() override { PostMessageW(dialog_, msgImagingLogged, 0, 0); }
  void skippingTurnedOff() override { PostMessageW(dialog_, msgImagingSkipOff, 0, 0); }
  void ended(const ImagingResult&) override { PostMessageW(dialog_, msgImagingEnded, 0, 0); }

 private:
  HWND dialog_;
};

struct DialogState {
  DialogState(ImagingDialogJob& given, HWND dialog) : dialogJob(given), events(dialog) {}
  ImagingDialogJob& dialogJob;
  ImagingControl control;
  ImagingCounters counters;
  ImagingLog log;
  PostingEvents events;
  std::unique_ptr<ImagingThread> thread;
  HWND deviceWait = nullptr;
  int lessHeight = 0;  // what More adds and takes away again
  bool more = false;
  std::size_t rowsShown = 0;
  std::uint64_t readErrorsShown = ~std::uint64_t{0};
  std::uint64_t skippedShown = ~std::uint64_t{0};
  int progressShown = -1;
};

using StateSlot = OwnedDialogState<DialogState>;

DiskSource& sourceOf(const DialogState& state) { return *state.dialogJob.job.source; }

void setButtonIcon(HWND dialog, int id, LPCWSTR icon, LPCWSTR disabledIcon) {
  HWND button = GetDlgItem(dialog, id);
  themeButtonSetIcon(button, uiIcon(icon, buttonIconSize), buttonIconSize, buttonIconSize);
  if (disabledIcon != nullptr) themeButtonSetIconEx(button, uiIcon(disabledIcon, buttonIconSize), buttonIconSize, buttonIconSize);
}

// A short click, made once: played from memory whenever skipping is switched.
const std::vector<std::byte>& clickWave() {
  static const std::vector<std::byte> wave = [] {
    constexpr std::uint32_t rate = 22050;
    constexpr std::uint32_t samples = rate / 40;
    std::vector<std::byte> bytes;
    auto put = [&](std::uint32_t value, int width) {
      for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFF));
    };
    auto tag = [&](const char* text) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::byte>(text[i]));
    };
    tag("RIFF");
    put(36 + samples, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate, 4);
    put(1, 2);
    put(8, 2);
    tag("data");
    put(samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
      const int fade = 100 * static_cast<int>(samples - i) / static_cast<int>(samples);
      put(static_cast<std::uint32_t>(128 + ((i / 12) % 2 == 0 ? fade : -fade)), 1);
    }
    return bytes;
  }();
  return wave;
}

void enableSkipControls(HWND dialog, const DialogState& state) {
  const SkipControlsState enabled = skipControlsState(state.control.skipping.load(), state.control.skipMode.load());
  for (const int id : skipControls) {
    const bool length = id == IDC_IMAGING_SKIP_LENGTH || id == IDC_IMAGING_SKIP_SPIN || id == IDC_IMAGING_SKIP_UNIT;
    EnableWindow(GetDlgItem(dialog, id), length ? enabled.length : enabled.modes);
  }
}

void takeSkipLength(HWND dialog, DialogState& state) {
  std::array<wchar_t, 32> text{};
  GetDlgItemTextW(dialog, IDC_IMAGING_SKIP_LENGTH, text.data(), static_cast<int>(text.size()));
  const auto unit = static_cast<int>(SendDlgItemMessageW(dialog, IDC_IMAGING_SKIP_UNIT, CB_GETCURSEL, 0, 0));
  state.control.skipLength.store(
      skipLengthOfEdit(asUtf16(text.data()), unit, sourceOf(state).sourceBytesPerSector()));
}

void prepareLogList(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_IMAGING_LOG);
  SetWindowTheme(list, L"Explorer", nullptr);
  ListView_SetExtendedListViewStyle(list, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
  if (HIMAGELIST icons = uiResources().logList) ListView_SetImageList(list, icons, LVSIL_SMALL);
  const std::array<std::pair<const char16_t*, int>, 4> columns{{{uiStrings.szEvent.data(), 200},
                                                                 {uiStrings.szDate.data(), 80},
                                                                 {uiStrings.szTime.data(), 64},
                                                                 {uiStrings.szLogNumber.data(), 50}}};
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(asWide(columns[static_cast<std::size_t>(i)].first));
    column.cx = columns[static_cast<std::size_t>(i)].second;
    ListView_InsertColumn(list, i, &column);
  }
  listViewFitColumn(list, 0, static_cast<int>(columns.size()));
}

void resizeBy(HWND dialog, int height) {
  RECT frame{};
  GetWindowRect(dialog, &frame);
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window opens without its log: it ends just below its buttons.
void hideLog(HWND dialog, DialogState& state) {
  RECT list{};
  RECT abort{};
  GetWindowRect(GetDlgItem(dialog, IDC_IMAGING_LOG), &list);
  GetWindowRect(GetDlgItem(dialog, IDCANCEL), &abort);
  state.lessHeight = list.bottom - abort.bottom;
  resizeBy(dialog, -state.lessHeight);
}

void setCaption(HWND dialog, const ImagingDialogJob& dialogJob) {
  std::array<wchar_t, 128> caption{};
  GetWindowTextW(dialog, caption.data(), static_cast<int>(caption.size()));
  const std::u16string text = std::u16string(asUtf16(caption.data())) + u": " + dialogJob.imageName;
  SetWindowTextW(dialog, asWide(text.c_str()));
}

void prepareControls(HWND dialog, DialogState& state) {
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendDlgItemMessageW(dialog, IDC_IMAGING_PROGRESS, PBM_SETRANGE32, 0, progressRange);
  prepareLogList(dialog);
  localizeWindow(dialog, u"WINDOW_SAVING_IMAGE");
  applyUiFontToChildren(dialog);
  if (HFONT bold = uiFonts().bold) {
    for (const int id : {IDC_IMAGING_SOURCE, IDC_IMAGING_SECTOR, IDC_IMAGING_READ_ERRORS, IDC_IMAGING_SKIPPED,
                         IDC_IMAGING_SKIPPING}) {
      SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
    }
  }
  setButtonIcon(dialog, IDC_IMAGING_PAUSE, L"PAUSE", L"PAUSE0");
  setButtonIcon(dialog, IDCANCEL, L"CLOSE", L"CLOSE0");
  setButtonIcon(dialog, IDC_IMAGING_MORE, L"DOUBLE_DOWN", nullptr);
  SetDlgItemTextW(dialog, IDC_IMAGING_PAUSE, asWide(uiStrings.szPause.data()));
  for (const std::u16string_view label : skipUnitLabels) {
    const std::u16string text(label);
    SendDlgItemMessageW(dialog, IDC_IMAGING_SKIP_UNIT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asWide(text.c_str())));
  }
  SendDlgItemMessageW(dialog, IDC_IMAGING_SKIP_UNIT, CB_SETCURSEL, 0, 0);
  SendDlgItemMessageW(dialog, IDC_IMAGING_SKIP_SPIN, UDM_SETBUDDY,
                      reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_IMAGING_SKIP_LENGTH)), 0);
  SetDlgItemTextW(dialog, IDC_IMAGING_SKIP_LENGTH, L"0");
  CheckDlgButton(dialog, IDC_IMAGING_SKIP_ONCE, BST_CHECKED);
  SetDlgItemTextW(dialog, IDC_IMAGING_SOURCE, asWide(state.dialogJob.sourceLine.c_str()));
  const std::u16string sector = imagingSectorLine(uiStrings.imagingSectorLabel.data(), 0, state.dialogJob.job.totalSectors);
  SetDlgItemTextW(dialog, IDC_IMAGING_SECTOR, asWide(sector.c_str()));
  setCaption(dialog, state.dialogJob);
  enableSkipControls(dialog, state);
  hideLog(dialog, state);
  centerWindow(dialog);
}

// The list holds no rows of its own: it asks for each one it shows
// (logRowText), so a log of millions of unreadable sectors costs the window
// nothing.
void showNewLogRows(HWND dialog, DialogState& state) {
  const std::size_t rows = state.log.size();
  if (rows == state.rowsShown) return;
  state.rowsShown = rows;
  HWND list = GetDlgItem(dialog, IDC_IMAGING_LOG);
  ListView_SetItemCountEx(list, static_cast<int>(rows), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  ListView_EnsureVisible(list, static_cast<int>(rows) - 1, FALSE);
  listViewFitColumn(list, 0, 4);
}

void logRowText(const DialogState& state, NMLVDISPINFOW& asked) {
  LVITEMW& item = asked.item;
  const std::vector<ImagingLogEntry> rows = state.log.entriesFrom(static_cast<std::size_t>(item.iItem), 1);
  if (rows.empty()) return;
  const ImagingLogEntry& entry = rows.front();
  if ((item.mask & LVIF_IMAGE) != 0 && item.iSubItem == 0) item.iImage = static_cast<int>(entry.kind);
  if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
  std::u16string text;
  switch (item.iSubItem) {
    case 0: text = entry.text; break;
    case 1: text = logDateText(entry.when); break;
    case 2: text = logTimeText(entry.when); break;
    default: {
      std::array<char16_t, 24> number{};
      TextWriter numberText(number);
      appendDecimal(numberText, static_cast<std::int64_t>(item.iItem) + 1);
      text = number.data();
    }
  }
  const std::size_t units = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax) - 1);
  std::copy_n(asWide(text.c_str()), units, item.pszText);
  item.pszText[units] = L'\0';
}

// The counters and the progress, at most every refreshMs.
void refresh(HWND dialog, DialogState& state) {
  const std::uint64_t written = state.counters.writtenEnd.load();
  const std::uint64_t total = state.dialogJob.job.totalSectors;
  const int position = imagingProgressPosition(written, total);
  if (position != state.progressShown) {
    state.progressShown = position;
    SendDlgItemMessageW(dialog, IDC_IMAGING_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  }
  const std::u16string sector = imagingSectorLine(uiStrings.imagingSectorLabel.data(), written, total);
  SetDlgItemTextW(dialog, IDC_IMAGING_SECTOR, asWide(sector.c_str()));
  std::array<char16_t, 128> text{};
  if (const std::uint64_t errors = state.counters.readErrors.load(); errors != state.readErrorsShown) {
    state.readErrorsShown = errors;
    TextWriter out(text);
    out.append(uiStrings.szNumberOfReadErrors.data());
    appendDecimal(out, static_cast<std::int64_t>(errors));
    SetDlgItemTextW(dialog, IDC_IMAGING_READ_ERRORS, asWide(text.data()));
  }
  if (const std::uint64_t skipped = state.counters.skippedSectors.load(); skipped != state.skippedShown) {
    state.skippedShown = skipped;
    std::array<char16_t, 64> size{};
    formatByteSize(static_cast<double>(skipped) * sourceOf(state).sourceBytesPerSector(), size);
    TextWriter out(text);
    out.append(uiStrings.szAmountOfSkippedData.data());
    out.put(u' ');
    out.append(size.data());
    SetDlgItemTextW(dialog, IDC_IMAGING_SKIPPED, asWide(text.data()));
  }
}

void onInit(HWND dialog, ImagingDialogJob& dialogJob) {
  DialogState* state = StateSlot::make(dialog, dialogJob, dialog);
  if (state == nullptr) {
    dialogJob.result.end = ImagingEnd::noMemory;
    EndDialog(dialog, 0);
    return;
  }
  prepareControls(dialog, *state);
  state->deviceWait = createDiskDisconnectDialog(GetModuleHandleW(nullptr), dialog);
  ImagingJob job = dialogJob.job;
  job.control = &state->control;
  job.counters = &state->counters;
  job.log = &state->log;
  job.events = &state->events;
  try {
    state->thread = std::make_unique<ImagingThread>(job);
  } catch (const std::exception&) {
    dialogJob.result.end = ImagingEnd::noMemory;
    PostMessageW(dialog, msgImagingEnded, 0, 0);
    return;
  }
  SetTimer(dialog, refreshTimer, refreshMs, nullptr);
}

void onAbort(HWND dialog, DialogState& state) {
  if (imagingAbortAction(sourceOf(state).waitingForDevice()) == ImagingAbortAction::askDeviceWait) {
    if (IsWindowVisible(state.deviceWait)) SendMessageW(state.deviceWait, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  state.control.abort.store(true);
  sourceOf(state).abortDeviceWait();
  sourceOf(state).cancelPendingReads();
  EnableWindow(GetDlgItem(dialog, IDC_IMAGING_PAUSE), FALSE);
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
}

void onPause(HWND dialog, DialogState& state) {
  const bool paused = !state.control.pause.load();
  state.control.pause.store(paused);
  setButtonIcon(dialog, IDC_IMAGING_PAUSE, paused ? L"PLAY" : L"PAUSE", L"PAUSE0");
  SetDlgItemTextW(dialog, IDC_IMAGING_PAUSE, asWide(paused ? uiStrings.szResume.data() : uiStrings.szPause.data()));
  InvalidateRect(GetDlgItem(dialog, IDC_IMAGING_PAUSE), nullptr, TRUE);
}

void onMore(HWND dialog, DialogState& state) {
  state.more = !state.more;
  resizeBy(dialog, state.more ? state.lessHeight : -state.lessHeight);
  setButtonIcon(dialog, IDC_IMAGING_MORE, state.more ? L"DOUBLE_UP" : L"DOUBLE_DOWN", nullptr);
  InvalidateRect(GetDlgItem(dialog, IDC_IMAGING_MORE), nullptr, TRUE);
}

void onSkippingSwitched(HWND dialog, DialogState& state) {
  state.control.skipping.store(IsDlgButtonChecked(dialog, IDC_IMAGING_SKIPPING) == BST_CHECKED);
  enableSkipControls(dialog, state);
  PlaySoundW(reinterpret_cast<LPCWSTR>(clickWave().data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

void onSkipMode(HWND dialog, DialogState& state, SkipMode mode) {
  state.control.skipMode.store(mode);
  enableSkipControls(dialog, state);
}

void onSpin(HWND dialog, const NMUPDOWN& change) {
  std::array<wchar_t, 32> text{};
  GetDlgItemTextW(dialog, IDC_IMAGING_SKIP_LENGTH, text.data(), static_cast<int>(text.size()));
  if (const auto next = spunSkipText(asUtf16(text.data()), change.iDelta < 0)) {
    SetDlgItemTextW(dialog, IDC_IMAGING_SKIP_LENGTH, asWide(next->c_str()));
  }
}

void showLogMenu(HWND dialog, LPARAM at) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  AppendMenuW(menu, MF_STRING, IDM_IMAGING_SAVE_LOG, asWide(uiStrings.szSaveLOGDiskImage.data()));
  POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (point.x == -1 && point.y == -1) GetCursorPos(&point);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, dialog, nullptr);
  DestroyMenu(menu);
}

void onCommand(HWND dialog, DialogState& state, int id, int code) {
  switch (id) {
    case IDCANCEL:
      onAbort(dialog, state);
      return;
    case IDC_IMAGING_PAUSE:
      onPause(dialog, state);
      return;
    case IDC_IMAGING_MORE:
      onMore(dialog, state);
      return;
    case IDC_IMAGING_SKIPPING:
      onSkippingSwitched(dialog, state);
      return;
    case IDC_IMAGING_SKIP_ONCE:
    case IDC_IMAGING_SKIP_CYCLIC:
    case IDC_IMAGING_SKIP_DOUBLING:
      if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
        onSkipMode(dialog, state, static_cast<SkipMode>(id - IDC_IMAGING_SKIP_ONCE + 1));
      }
      return;
    case IDC_IMAGING_SKIP_LENGTH:
      if (code == EN_CHANGE) takeSkipLength(dialog, state);
      return;
    case IDC_IMAGING_SKIP_UNIT:
      if (code == CBN_SELCHANGE) takeSkipLength(dialog, state);
      return;
    case IDM_IMAGING_SAVE_LOG:
      saveImagingLog(dialog, state.log, state.dialogJob.logName);
      return;
    default:
      return;
  }
}

// Mode "once" turned skipping off after its skip: the box follows.
void onSkipOff(HWND dialog, DialogState& state) {
  CheckDlgButton(dialog, IDC_IMAGING_SKIPPING, BST_UNCHECKED);
  onSkippingSwitched(dialog, state);
}

void onEnded(HWND dialog, DialogState& state) {
  KillTimer(dialog, refreshTimer);
  if (state.thread) state.dialogJob.result = state.thread->join();
  showNewLogRows(dialog, state);
  refresh(dialog, state);
  EndDialog(dialog, 0);
}

void onDestroy(HWND dialog) {
  DialogState* state = StateSlot::of(dialog);
  if (state == nullptr) return;
  // Closed from outside while the job runs: it stops at its next look.
  if (state->thread) {
    state->control.abort.store(true);
    state->control.pause.store(false);
    sourceOf(*state).abortDeviceWait();
    state->dialogJob.result = state->thread->join();
  }
  if (state->deviceWait != nullptr) DestroyWindow(state->deviceWait);
}

INT_PTR onNotify(HWND dialog, DialogState& state, NMHDR& header) {
  if (header.idFrom == IDC_IMAGING_LOG && header.code == LVN_GETDISPINFOW) {
    logRowText(state, reinterpret_cast<NMLVDISPINFOW&>(header));
    return TRUE;
  }
  if (header.idFrom == IDC_IMAGING_SKIP_SPIN && header.code == UDN_DELTAPOS) {
    onSpin(dialog, reinterpret_cast<const NMUPDOWN&>(header));
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);  // the edit's text is set here, not by the spin
    return TRUE;
  }
  return FALSE;
}

// The two counts in their colours: red or green for the read errors, blue
// for the skipped sectors.
std::optional<INT_PTR> countColour(const DialogState& state, HDC context, HWND control) {
  const int id = GetDlgCtrlID(control);
  if (id != IDC_IMAGING_READ_ERRORS && id != IDC_IMAGING_SKIPPED) return std::nullopt;
  const bool errors = state.counters.readErrors.load() != 0;
  SetTextColor(context, id == IDC_IMAGING_SKIPPED ? RGB(0x00, 0x00, 0xD0) : errors ? RGB(0xFF, 0, 0) : RGB(0, 0xB0, 0));
  SetBkColor(context, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

struct ImagingDialog {
  using Slot = StateSlot;

  static constexpr auto init = onInit;

  static std::optional<INT_PTR> handle(HWND dialog, DialogState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_COMMAND:
        onCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
      case WM_NOTIFY:
        if (onNotify(dialog, state, *reinterpret_cast<NMHDR*>(lParam))) return TRUE;
        return std::nullopt;
      case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == GetDlgItem(dialog, IDC_IMAGING_LOG)) showLogMenu(dialog, lParam);
        return TRUE;
      case WM_TIMER:
        if (wParam == refreshTimer) refresh(dialog, state);
        return TRUE;
      case WM_CTLCOLORSTATIC:
        return countColour(state, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
      case WM_WINDOWPOSCHANGED:
        if (state.deviceWait != nullptr) centerWindow(state.deviceWait);
        return std::nullopt;
      case msgImagingLogged:
        showNewLogRows(dialog, state);
        return TRUE;
      case msgImagingSkipOff:
        onSkipOff(dialog, state);
        return TRUE;
      case msgImagingEnded:
        onEnded(dialog, state);
        return TRUE;
      default:
        return std::nullopt;
    }
  }

  static constexpr auto destroy = onDestroy;
};

}  // namespace

INT_PTR runImagingDialog(HINSTANCE instance, HWND owner, ImagingDialogJob& dialogJob) {
  return DialogBoxParamW(instance, L"SAVINGIMAGEDLG", owner, imagingDialogProc, reinterpret_cast<LPARAM>(&dialogJob));
}

INT_PTR CALLBACK imagingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<ImagingDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
