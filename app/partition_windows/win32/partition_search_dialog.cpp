/*
 * Runs a partition search of a whole disk on a worker thread and shows its progress in a modal
 * dialog. The search thread talks to the window only through PostingSearchEvents: log lines are
 * queued under a mutex and announced by a posted message, while the position and bound wait in
 * atomics that a 100 ms timer reads. Close and Next only set requests on the
 * PartitionSearchControl. The window then waits for the posted end message before finish() joins
 * the worker, copies the search's snapshot into request.reached and ends the dialog. Read failures
 * go through SearchReadErrorHost, which posts a stop message so the stop runs on the window's
 * thread.
 */
#include "app/partition_windows/win32/partition_search_dialog.h"

#include <commctrl.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/common/log_line.h"
#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/controls/win32/theme_button.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/ui_resources.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/control_helpers.h"
#include "app/layout/win32/file_dialogs.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/partition_windows/found_partition_rows.h"
#include "app/partition_windows/found_partition_status.h"
#include "app/partition_windows/partition_search_rules.h"
#include "app/read_errors/win32/read_error_host.h"
#include "app/read_errors/win32/reading_window_dialogs.h"
#include "app/start_window/image_loading.h"
#include "core/number_text.h"
#include "core/text_writer.h"
#include "disk/partitions/source_sectors.h"
#include "resources/dialogs/dialog_ids.h"
#include "scan/partition_search/partition_session_file.h"

namespace orvicel::win32 {
namespace {

// From the search's thread: the lines wait in the dialog's queue.
constexpr UINT msgSearchLogged = 0xAB3;
// Posted when a sector pass begins; it moves the phase from starting to sectorPass once.
constexpr UINT msgSectorPassStarted = 0xAB4;
constexpr UINT msgPartitionSearchDone = 0xAB5;  // wParam: the PartitionSearchEnd
// From the read-error or device-wait dialog: stop reading the disk.
constexpr UINT msgStopSearchReading = 0xAB6;

// The timer only redraws progress from the atomics, so the search thread never posts a message per
// sector.
constexpr UINT_PTR refreshTimer = 1;
constexpr UINT refreshMs = 100;
constexpr int searchButtonIconSize = 16;

// The line is formatted into a fixed 768-character buffer and returned up to its first null
// character.
std::u16string stamped(std::u16string_view text, const platform::DateTime& when) {
  std::array<char16_t, 768> line{};
  formatLogLine(line, text, when);
  return line.data();
}

// For example, label L, value 2048 and after "." give "L 2048."; the length comes from the writer,
// not from a null scan.
std::u16string withNumber(const char16_t* label, std::uint64_t value, std::u16string_view after = {}) {
  std::array<char16_t, 256> text{};
  TextWriter out(text);
  out.append(label);
  out.put(u' ');
  appendDecimal(out, static_cast<std::int64_t>(value));
  out.append(after);
  return std::u16string(text.data(), out.length());
}

// The search's side: lines are queued under a lock and the window told to
// take them; the position waits in atomics for the window's timer.
class PostingSearchEvents final : public PartitionSearchEvents {
 public:
  explicit PostingSearchEvents(HWND dialog) : dialog_(dialog) {}

  // The flag is stored before the line is queued, so when the window handles the posted message
  // and recomputes the buttons, Save already sees a find.
  void partitionListed(const VolumeRecord& record, std::size_t) override {
    anythingFound.store(true);
    logFound(record);
  }
  // A find with the time it was found and what it is to the disk's table.
  void logFound(const VolumeRecord& record) {
    // The status compares the find with the disk table set before the search started.
    const std::u16string status = foundStatusText(foundPartitionStatus(record, table_));
    log(stamped(foundPartitionLogText(record, uiStrings.szDetectedAtSector.data(), status), foundTimeOf(record)));
  }
  // Read before the search starts; the search thread only reads it.
  void setDiskTable(DiskTable table) { table_ = std::move(table); }
  void listFull(const VolumeRecord&) override { logNow(uiStrings.szFoundListFull.data()); }
  // The line is queued and posted before the phase message; both come from the same thread, so the
  // window takes the line first.
  void sectorPassStarting(std::uint64_t fromSector) override {
    logNow(withNumber(uiStrings.szStartingAnalyzesFromSector.data(), fromSector, u"."));
    PostMessageW(dialog_, msgSectorPassStarted, 0, 0);
  }
  // Only stored; the window's timer picks these up, so frequent progress calls cost no messages.
  void progress(std::uint64_t reached, std::uint64_t sectorBound) override {
    position.store(reached);
    bound.store(sectorBound);
  }
  // The final position is stored before the post, so the refresh in onSearchEnded shows where the
  // search stopped.
  void searchEnded(PartitionSearchEnd end, std::uint64_t reached) override {
    position.store(reached);
    PostMessageW(dialog_, msgPartitionSearchDone, static_cast<WPARAM>(end), 0);
  }

  // Stamped with the current time, unlike logFound, which uses the time of the find.
  void logNow(std::u16string_view text) {
    std::array<char16_t, 768> line{};
    formatLogLineNow(line, text);
    log(line.data());
  }
  // The queue is swapped out under the lock, so the window appends lines to the log without
  // holding it.
  std::vector<std::u16string> takeLines() {
    const std::lock_guard lock(linesLock_);
    return std::exchange(lines_, {});
  }

  // Written by the search thread, read by the window's timer and end handler.
  std::atomic<std::uint64_t> position{0};
  std::atomic<std::uint64_t> bound{0};
  std::atomic<bool> anythingFound{false};

 private:
  // The lock is released before posting. Each message drains every queued line, so a later message
  // may find the queue already empty.
  void log(std::u16string line) {
    {
      const std::lock_guard lock(linesLock_);
      lines_.push_back(std::move(line));
    }
    PostMessageW(dialog_, msgSearchLogged, 0, 0);
  }

  HWND dialog_;
  DiskTable table_;
  std::mutex linesLock_;
  std::vector<std::u16string> lines_;
};

// What the read-error and device-wait dialogs ask of the search: it counts
// as a running scan while it reads; their Exit (and Yes to the wait's
// question) stops the reading, and the window keeps what was found.
class SearchReadErrorHost final : public ReadErrorHost {
 public:
  SearchReadErrorHost(HWND dialog, std::u16string driveName) : dialog_(dialog), driveName_(std::move(driveName)) {}

  // Cleared in onSearchEnded, after which the read-error dialogs no longer treat the search as a
  // running scan.
  bool scanRunning() override { return reading.load(); }
  bool scanPauseRequested() override { return false; }
  void pauseScan() override {}
  // Both requests are posted rather than acted on here, so the stop runs on the window's thread in
  // onStopReading.
  void stopPartitionSearch() override { PostMessageW(dialog_, msgStopSearchReading, 0, 0); }
  void abortAll() override { PostMessageW(dialog_, msgStopSearchReading, 0, 0); }
  std::u16string driveLine() override { return servedSourceDriveLine(driveName_); }
  std::u16string driveName() override { return driveName_; }

  std::atomic<bool> reading{true};

 private:
  HWND dialog_;
  std::u16string driveName_;
};

// A physical disk's name for the dialogs; an image's path names no drive.
std::u16string driveNameOf(const PartitionSearchRequest& request) {
  return request.image ? std::u16string() : request.diskName;
}

// Members are built in declaration order: control, events and disk come before search, which is
// constructed from all three. request refers to the caller's object, which outlives the dialog.
struct SearchDialogState {
  SearchDialogState(PartitionSearchRequest& given, HWND dialog)
      : request(given),
        events(dialog),
        disk(given.source),
        search(disk, given.setup, events, control),
        readErrorHost(dialog, driveNameOf(given)) {}
  PartitionSearchRequest& request;
  PartitionSearchControl control;
  PostingSearchEvents events;
  SourceSectors disk;
  PartitionSearch search;
  std::unique_ptr<PartitionSearchWorker> worker;
  SearchPhase phase = SearchPhase::starting;
  bool nextPressed = false;
  bool closing = false;
  // -1 means no percent has been drawn yet.
  int progressShown = -1;
  SearchReadErrorHost readErrorHost;
  // Made with the window, hidden until a read fails or the disk goes away.
  std::optional<ReadingWindowDialogs> readErrors;
};

using PartitionSearchSlot = OwnedDialogState<SearchDialogState>;

// With a null disabledIcon, the button keeps whatever disabled icon it had.
void setSearchButtonIcon(HWND dialog, int id, LPCWSTR icon, LPCWSTR disabledIcon) {
  HWND button = GetDlgItem(dialog, id);
  themeButtonSetIcon(button, uiIcon(icon, searchButtonIconSize), searchButtonIconSize, searchButtonIconSize);
  if (disabledIcon != nullptr) themeButtonSetIconEx(button, uiIcon(disabledIcon, searchButtonIconSize), searchButtonIconSize, searchButtonIconSize);
}

// Every button's state derives only from the phase, whether anything was found, and whether Next
// was pressed.
void showSearchButtons(HWND dialog, const SearchDialogState& state) {
  const PartitionSearchButtons buttons =
      partitionSearchButtons(state.phase, state.events.anythingFound.load(), state.nextPressed);
  EnableWindow(GetDlgItem(dialog, IDC_PARTITION_SEARCH_SAVE), buttons.save);
  EnableWindow(GetDlgItem(dialog, IDC_PARTITION_SEARCH_PAUSE), buttons.pause);
  EnableWindow(GetDlgItem(dialog, IDC_PARTITION_SEARCH_NEXT), buttons.next);
  EnableWindow(GetDlgItem(dialog, IDCANCEL), buttons.close);
}

// The buttons are recomputed here because a new find can enable Save.
void showNewLines(HWND dialog, SearchDialogState& state) {
  HWND log = GetDlgItem(dialog, IDC_PARTITION_SEARCH_LOG);
  for (const std::u16string& line : state.events.takeLines()) appendLogLine(log, line);
  showSearchButtons(dialog, state);
}

// A bound of 0 means the search has reported no progress yet, so nothing is drawn.
void refresh(HWND dialog, SearchDialogState& state) {
  const std::uint64_t position = state.events.position.load();
  const std::uint64_t bound = state.events.bound.load();
  if (bound == 0) return;
  setProgressPercent(GetDlgItem(dialog, IDC_PARTITION_SEARCH_PROGRESS), position, state.progressShown, bound);
  const std::u16string status = partitionSearchStatusLine(uiStrings.szSector.data(), position, bound);
  SetDlgItemTextW(dialog, IDC_PARTITION_SEARCH_STATUS, asWide(status.c_str()));
}

// The caption's size is sectors times sector bytes; for example, 1,953,525,168 sectors of 512
// bytes give 1,000,204,886,016 bytes.
void prepareControls(HWND dialog, SearchDialogState& state) {
  if (HICON big = uiResources().mainIcon) SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendDlgItemMessageW(dialog, IDC_PARTITION_SEARCH_PROGRESS, PBM_SETRANGE32, 0, 100);
  localizeWindow(dialog, u"WINDOW_HDD_SCAN_PARTITIONS");
  applyUiFontToChildren(dialog);
  setSearchButtonIcon(dialog, IDC_PARTITION_SEARCH_SAVE, L"SAVEAS", L"SAVEAS0");
  setSearchButtonIcon(dialog, IDC_PARTITION_SEARCH_PAUSE, L"PAUSE", L"PAUSE0");
  setSearchButtonIcon(dialog, IDC_PARTITION_SEARCH_NEXT, L"NEXT", L"NEXT0");
  setSearchButtonIcon(dialog, IDCANCEL, L"CLOSE", L"CLOSE0");
  SetDlgItemTextW(dialog, IDC_PARTITION_SEARCH_PAUSE, asWide(uiStrings.szPause.data()));
  const std::u16string caption =
      partitionSearchCaption(uiStrings.szSearchingPartitionsOn.data(), imageFileName(state.request.diskName),
                             state.disk.sectorCount() * state.disk.sectorBytes());
  SetWindowTextW(dialog, asWide(caption.c_str()));
  showSearchButtons(dialog, state);
  centerWindow(dialog);
}

// Order matters here: the read-error dialogs exist, the search is restored and the disk table is
// set before the worker starts, because the thread only reads them.
void onPartitionSearchInit(HWND dialog, PartitionSearchRequest& request) {
  SearchDialogState* state = PartitionSearchSlot::make(dialog, request, dialog);
  // Without state the dialog can do nothing, so it ends as closed.
  if (state == nullptr) {
    EndDialog(dialog, static_cast<INT_PTR>(PartitionSearchOutcome::closed));
    return;
  }
  prepareControls(dialog, *state);
  setPartitionSearchStopping(false);
  state->readErrors.emplace(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), dialog,
                            ReadErrorWindow::partitionSearch, &state->readErrorHost);
  state->search.restore(request.start);
  state->events.setDiskTable(readDiskTable(state->disk));
  // A search continued (from a session file, or after the results) lists
  // what it found before, each as it was found.
  if (!request.start.found.empty()) {
    state->events.logNow(withNumber(uiStrings.szTotalPartitionsDetected.data(), request.start.found.size()));
    for (const VolumeRecord& found : request.start.found) state->events.logFound(found);
  }
  state->events.logNow(std::u16string(uiStrings.szInitializingHDD.data()) + u" " + request.diskName + u"...");
  state->events.logNow(uiStrings.szStartingPartitionScan.data());
  // If the worker cannot be made or started, the end is posted as unreadable and no timer is set.
  // worker stays empty, so no join is attempted later.
  try {
    state->worker = std::make_unique<PartitionSearchWorker>(state->search);
    state->worker->start();
  } catch (const std::exception&) {
    state->worker.reset();
    PostMessageW(dialog, msgPartitionSearchDone, static_cast<WPARAM>(PartitionSearchEnd::unreadable), 0);
    return;
  }
  SetTimer(dialog, refreshTimer, refreshMs, nullptr);
}

// The search thread has ended (or never ran): what it reached is handed out.
void finish(HWND dialog, SearchDialogState& state, PartitionSearchOutcome outcome) {
  // The worker is joined before the snapshot is taken, so the snapshot cannot change after it is
  // copied out.
  KillTimer(dialog, refreshTimer);
  if (state.worker) state.worker->join();
  state.request.reached = state.search.snapshot();
  EndDialog(dialog, static_cast<INT_PTR>(outcome));
}

void onSearchEnded(HWND dialog, SearchDialogState& state, PartitionSearchEnd end) {
  // The position is final: the timer's next refresh would put the sector
  // line back over the status that says the search is done.
  KillTimer(dialog, refreshTimer);
  // The worker thread has posted its end, so join returns once the thread finishes.
  if (state.worker) state.worker->join();
  state.phase = SearchPhase::ended;
  // From here on, the read-error host reports no running scan.
  state.readErrorHost.reading.store(false);
  // A pending Close or Next, deferred until the thread ended, now ends the dialog. Otherwise the
  // window stays open with its results.
  if (state.closing) return finish(dialog, state, PartitionSearchOutcome::closed);
  if (state.nextPressed) return finish(dialog, state, PartitionSearchOutcome::results);
  // Lines still queued are shown first. The second call shows the final line and the ended phase's
  // buttons.
  showNewLines(dialog, state);
  refresh(dialog, state);
  if (end == PartitionSearchEnd::unreadable) {
    state.events.logNow(uiStrings.szDeviceNotInitialized.data());
  } else {
    // Any end other than unreadable shows a full bar and the done status.
    SendDlgItemMessageW(dialog, IDC_PARTITION_SEARCH_PROGRESS, PBM_SETPOS, 100, 0);
    SetDlgItemTextW(dialog, IDC_PARTITION_SEARCH_STATUS, asWide(uiStrings.szHDDScanDone.data()));
  }
  showNewLines(dialog, state);
}

// Exit in the read-error dialog, or Yes to the device wait's question: the
// search reads no more and ends as by Next, but the window stays with what
// was found, for the user to go on to the results or close.
void onStopReading(HWND dialog, SearchDialogState& state) {
  // Once the search has ended, there is nothing left to stop.
  if (state.phase == SearchPhase::ended) return;
  setPartitionSearchStopping(true);
  state.events.logNow(uiStrings.szSearchStoppedOnErrors.data());
  // The search is unpaused first, so a paused thread can act on the next request.
  state.control.setPaused(false);
  state.control.requestNext();
  // A reader blocked waiting for the device, or on a pending read, returns, letting the thread
  // reach its end.
  state.request.source.abortDeviceWait();
  state.request.source.cancelPendingReads();
  showNewLines(dialog, state);
}

void onClose(HWND dialog, SearchDialogState& state) {
  // While a reader waits for the vanished disk, Close asks the wait's
  // question first (its Yes stops the search).
  if (state.readErrors && state.phase != SearchPhase::ended && state.readErrors->keepOpenForDeviceWait()) return;
  // An ended search closes at once. A running one is asked to stop, and the dialog ends only when
  // the end message arrives, with closing set.
  if (state.phase == SearchPhase::ended) return finish(dialog, state, PartitionSearchOutcome::closed);
  state.closing = true;
  state.control.setPaused(false);
  state.control.requestStop();
  state.request.source.abortDeviceWait();
  state.request.source.cancelPendingReads();
  // Close is greyed so that a second Close cannot repeat the stop while the search winds down.
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
}

void onNext(HWND dialog, SearchDialogState& state) {
  state.nextPressed = true;
  // A running search is asked to finish the way Next would; the dialog ends through onSearchEnded
  // once the thread posts its end.
  if (state.phase == SearchPhase::ended) return finish(dialog, state, PartitionSearchOutcome::results);
  state.control.setPaused(false);
  state.control.requestNext();
  showSearchButtons(dialog, state);
}

void onPause(HWND dialog, SearchDialogState& state) {
  // Toggles the control's paused state and swaps the button's icon and text to match.
  const bool paused = !state.control.paused();
  state.control.setPaused(paused);
  setSearchButtonIcon(dialog, IDC_PARTITION_SEARCH_PAUSE, paused ? L"PLAY" : L"PAUSE", L"PAUSE0");
  SetDlgItemTextW(dialog, IDC_PARTITION_SEARCH_PAUSE,
                  asWide(paused ? uiStrings.szResume.data() : uiStrings.szPause.data()));
  InvalidateRect(GetDlgItem(dialog, IDC_PARTITION_SEARCH_PAUSE), nullptr, TRUE);
}

// The search hands out a whole snapshot between two chunks, so the file is
// written at once, running or not, and always holds a position the search
// can continue from.
void onSave(HWND dialog, SearchDialogState& state) {
  // Save stays greyed while the file chooser is open; the showNewLines call at the end recomputes
  // it.
  EnableWindow(GetDlgItem(dialog, IDC_PARTITION_SEARCH_SAVE), FALSE);
  const std::optional<std::u16string> path =
      state.request.chooseSessionFile(dialog, proposedPartitionSessionName(state.request.diskName));
  if (path) {
    // The snapshot is taken after the user has chosen a file, so the saved position is as current
    // as possible.
    const PartitionSearchState now = state.search.snapshot();
    const PartitionSession session{.source = state.request.diskName,
                                   .totalSectors = state.disk.sectorCount(),
                                   .depth = now.depth,
                                   .position = now.position,
                                   .found = now.found,
                                   .image = state.request.image,
                                   .imagePaths = state.request.imagePaths};
    if (savePartitionSession(*path, session)) {
      state.events.logNow(std::u16string(uiStrings.szPartitionSessionSaved.data()) + u" " + *path);
    } else {
      state.events.logNow(uiStrings.szPartitionSessionNotWritten.data());
      MessageBoxW(dialog, asWide(uiStrings.szPartitionSessionNotWritten.data()), L"Orvicel", MB_OK | MB_ICONERROR);
    }
  }
  showNewLines(dialog, state);
}

void onPartitionSearchCommand(HWND dialog, SearchDialogState& state, int id) {
  switch (id) {
    case IDCANCEL:
      onClose(dialog, state);
      return;
    case IDC_PARTITION_SEARCH_NEXT:
      onNext(dialog, state);
      return;
    case IDC_PARTITION_SEARCH_PAUSE:
      onPause(dialog, state);
      return;
    case IDC_PARTITION_SEARCH_SAVE:
      onSave(dialog, state);
      return;
    default:
      return;
  }
}

// A window destroyed while the worker still exists stops and joins it, so the thread never
// outlives the state it uses, and request.reached still gets the final snapshot.
void onDestroy(HWND dialog) {
  SearchDialogState* state = PartitionSearchSlot::of(dialog);
  if (state == nullptr) return;
  // Destroyed from outside while the search runs: it stops at its next read.
  if (state->worker) {
    state->control.setPaused(false);
    state->control.requestStop();
    state->request.source.abortDeviceWait();
    state->worker->join();
    state->request.reached = state->search.snapshot();
  }
  // The read-error dialogs are dropped before the state goes, and the stopping flag is cleared for
  // the next search.
  state->readErrors.reset();
  setPartitionSearchStopping(false);
}

// The hooks dialogProcedure calls: state creation at init, message handling and cleanup at
// destroy.
struct PartitionSearchDialog {
  using Slot = PartitionSearchSlot;

  static constexpr auto init = onPartitionSearchInit;

  // Messages not handled here return nullopt.
  static std::optional<INT_PTR> handle(HWND dialog, SearchDialogState& state, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
      case WM_COMMAND:
        onPartitionSearchCommand(dialog, state, LOWORD(wParam));
        return TRUE;
      case WM_TIMER:
        if (wParam == refreshTimer) refresh(dialog, state);
        return TRUE;
      case msgSearchLogged:
        showNewLines(dialog, state);
        return TRUE;
      case msgSectorPassStarted:
        // A sector-pass message that arrives after the phase has moved on changes nothing.
        if (state.phase == SearchPhase::starting) {
          state.phase = SearchPhase::sectorPass;
          showSearchButtons(dialog, state);
        }
        return TRUE;
      case msgPartitionSearchDone:
        onSearchEnded(dialog, state, static_cast<PartitionSearchEnd>(wParam));
        return TRUE;
      case msgStopSearchReading:
        onStopReading(dialog, state);
        return TRUE;
      default:
        return std::nullopt;
    }
  }

  static constexpr auto destroy = onDestroy;
};

}  // namespace

std::optional<std::u16string> askPartitionSessionFile(HWND owner, std::u16string_view proposed) {
  std::array<char16_t, MAX_PATH * 2> file{};
  // The proposed name is cut to leave room for the terminating null; for example, a name of 600
  // characters keeps 519 when MAX_PATH is 260.
  proposed.copy(file.data(), std::min(proposed.size(), file.size() - 1));
  FileDialogRequest request;
  request.owner = owner;
  request.file = file;
  request.title = u"Save scan session";
  request.filter = uiStrings.szOVSP;
  OPENFILENAMEW record{};
  if (!showFileDialogWithOverwritePrompt(request, record, GetSaveFileNameW)) return std::nullopt;
  // The returned path is adjusted according to the filter the user picked.
  return partitionSessionSavePath(file.data(), record.nFilterIndex);
}

PartitionSearchOutcome runPartitionSearchDialog(HINSTANCE instance, HWND owner, PartitionSearchRequest& request) {
  const INT_PTR result = DialogBoxParamW(instance, L"PARTITIONSCANDLG", owner, partitionSearchDialogProc,
                                         reinterpret_cast<LPARAM>(&request));
  // Any result other than results, including a dialog that failed to open, counts as closed.
  return result == static_cast<INT_PTR>(PartitionSearchOutcome::results) ? PartitionSearchOutcome::results
                                                                          : PartitionSearchOutcome::closed;
}

INT_PTR CALLBACK partitionSearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<PartitionSearchDialog, drawThemeButton>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
