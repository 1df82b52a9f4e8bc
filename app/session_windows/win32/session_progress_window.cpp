/*
 * Runs a session save or load on a worker behind a modal progress dialog, then reports the outcome
 * in a message box. saveSessionWithProgress and loadSessionWithProgress each keep a job on their
 * stack and pass it through runWindow to the dialog. The dialog's init starts the worker with
 * event objects that post status and end messages back to it. On the end message the dialog waits
 * for the worker and closes, and the caller reads the refusal, end or restore the job now holds.
 * The dialog's state owns the event objects, so destroy also waits for the worker before they are
 * freed.
 */
#include "app/session_windows/win32/session_progress_window.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/session_windows/session_save_path.h"
#include "app/session_windows/session_texts.h"
#include "app/session_windows/win32/wait_window.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// Posted by the worker's events; the window never waits for the worker
// while the worker runs.
constexpr UINT msgSessionStatus = 0x540;  // wParam: a SessionStep, or one of the two below
constexpr UINT msgSessionEnded = 0x541;   // the worker has made its last call
// statusText tests these two values before it treats wParam as a SessionStep, so no step value may
// take either of them.
constexpr WPARAM statusSuspending = 0x100;
constexpr WPARAM statusInitializing = 0x101;

// What the window was opened for; one of the two jobs is set.
struct SaveJob {
  // The references stay valid for the whole window, because the job lives in
  // saveSessionWithProgress's frame until the modal dialog has returned. startSave fills refusal,
  // and the worker fills end through PostingSaveEvents::saveEnded.
  SessionSaver& saver;
  SessionSaveRequest request;
  Exploration& exploration;
  const AllocationMap* map;
  StorageQueries& queries;
  SessionSaveEvents& explorerSide;
  SessionSaveRefusal refusal = SessionSaveRefusal::none;
  SessionSaveEnd end;
};

// A fresh loader is built for each load. The worker fills restore through loadEnded; without a
// window, restoreSession fills it on the calling thread.
struct LoadJob {
  SessionLoader loader;
  std::u16string path;
  MountedVolume& volume;
  Exploration& exploration;
  SessionRestore restore;
};

// Callers set exactly one of the two pointers, and onInit starts the job for each one that is
// non-null.
struct WindowJob {
  SaveJob* save = nullptr;
  LoadJob* load = nullptr;
};

// scanParked and saveEnded reach the explorer's side directly on the worker thread. Every other
// event becomes a posted message, so the worker never blocks on the dialog's thread.
class PostingSaveEvents final : public SessionSaveEvents {
 public:
  PostingSaveEvents(HWND dialog, SaveJob& job) : dialog_(dialog), job_(job) {}
  void suspending() override { PostMessageW(dialog_, msgSessionStatus, statusSuspending, 0); }
  void scanParked(SessionTrailer& trailer) override { job_.explorerSide.scanParked(trailer); }
  void step(SessionStep step) override { PostMessageW(dialog_, msgSessionStatus, static_cast<WPARAM>(step), 0); }
  void saveEnded(const SessionSaveEnd& end) override {
    job_.end = end;
    job_.explorerSide.saveEnded(end);
    // This is posted last, after end is stored and the explorer's side has heard it, so the dialog
    // closes only on a complete result.
    PostMessageW(dialog_, msgSessionEnded, 0, 0);
  }

 private:
  HWND dialog_;
  SaveJob& job_;
};

class PostingLoadEvents final : public SessionLoadEvents {
 public:
  PostingLoadEvents(HWND dialog, LoadJob& job) : dialog_(dialog), job_(job) {}
  void initializing() override { PostMessageW(dialog_, msgSessionStatus, statusInitializing, 0); }
  void step(SessionStep step) override { PostMessageW(dialog_, msgSessionStatus, static_cast<WPARAM>(step), 0); }
  void loadEnded(SessionRestore& restore) override {
    // The restore is moved into the job before the end message goes, so the caller finds it once
    // the dialog returns.
    job_.restore = std::move(restore);
    PostMessageW(dialog_, msgSessionEnded, 0, 0);
  }

 private:
  HWND dialog_;
  LoadJob& job_;
};

// Used only when the dialog cannot be made: each step is dropped, because there is no window to
// show it in.
class SilentSessionLoad final : public SessionProgress {
 public:
  void step(SessionStep) override {}
};

// Owned through the dialog's state slot. The event objects must outlive every call the worker
// makes on them, which destroy ensures by waiting.
struct WindowState {
  WindowJob job;
  std::unique_ptr<SessionSaveEvents> saveEvents;
  std::unique_ptr<SessionLoadEvents> loadEvents;
};

using StateSlot = OwnedDialogState<WindowState>;

std::u16string_view statusText(WPARAM status) {
  if (status == statusSuspending) return sessionSuspendingText();
  if (status == statusInitializing) return sessionInitializingText();
  return sessionStepText(static_cast<SessionStep>(status));
}

void prepareControls(HWND dialog, const std::u16string& title) {
  prepareWaitWindow(dialog, title);
  // The status line stays blank until the worker posts its first step.
  SetDlgItemTextW(dialog, IDC_FREEING_STATUS, L"");
}

// Starts the save; a refused one ends the window before it was ever shown.
void startSave(HWND dialog, WindowState& state, SaveJob& job) {
  prepareControls(dialog, sessionSaveTitle(sessionSavePath(job.request.chosenPath, job.request.filterIndex)));
  state.saveEvents = std::make_unique<PostingSaveEvents>(dialog, job);
  // start consumes the request. The window becomes visible only on the first status message, so a
  // refusal here ends it before it was ever seen.
  job.refusal = job.saver.start(std::move(job.request), job.exploration, job.map, job.queries, *state.saveEvents);
  if (job.refusal != SessionSaveRefusal::none) EndDialog(dialog, IDCANCEL);
}

void startLoad(HWND dialog, WindowState& state, LoadJob& job) {
  prepareControls(dialog, sessionLoadTitle(job.path));
  state.loadEvents = std::make_unique<PostingLoadEvents>(dialog, job);
  // If the loader does not start, the dialog ends with IDCANCEL and no worker runs.
  if (!job.loader.start(job.path, job.volume, job.exploration, *state.loadEvents)) EndDialog(dialog, IDCANCEL);
}

void onInit(HWND dialog, const WindowJob& job) {
  // Without state nothing can own the event objects, so no job is started.
  WindowState* state = StateSlot::make(dialog, job, nullptr, nullptr);
  if (state == nullptr) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  if (job.save != nullptr) startSave(dialog, *state, *job.save);
  if (job.load != nullptr) startLoad(dialog, *state, *job.load);
}

void showStatus(HWND dialog, WPARAM status) {
  // The first status message is what shows the window and brings it to the front.
  if (!IsWindowVisible(dialog)) {
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
  }
  const std::u16string text(statusText(status));
  SetDlgItemTextW(dialog, IDC_FREEING_STATUS, asWide(text.c_str()));
}

void waitForWorker(const WindowState& state) {
  if (state.job.save != nullptr) state.job.save->saver.waitUntilDone();
  if (state.job.load != nullptr) state.job.load->loader.waitUntilDone();
}

struct SessionProgressWindow {
  using Slot = StateSlot;

  static constexpr auto init = onInit;

  static std::optional<INT_PTR> handle(HWND dialog, WindowState& state, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
      case msgSessionStatus:
        showStatus(dialog, wParam);
        return TRUE;
      case msgSessionEnded:
        // The worker has already posted its last call, so this wait is short. It ensures the
        // worker has returned before the caller reads the job.
        waitForWorker(state);
        EndDialog(dialog, IDOK);
        return TRUE;
      case WM_COMMAND:
        // Neither Escape nor Enter ends the window before the work.
        return TRUE;
      default:
        return std::nullopt;
    }
  }

  // The worker posts to this window until its last call: it must have
  // ended before the events it calls go.
  static void destroy(HWND dialog) {
    // The state is null when onInit could not make it. In that case no worker was started, so
    // there is nothing to wait for.
    if (const WindowState* state = StateSlot::of(dialog)) waitForWorker(*state);
  }
};

INT_PTR runWindow(HINSTANCE instance, HWND owner, WindowJob job) {
  // The address of the local job is safe to pass, because DialogBoxParamW is modal and returns
  // only after the window is gone. It returns -1 when the dialog cannot be created.
  return DialogBoxParamW(instance, L"FREEDLG", owner, sessionProgressDialogProc, reinterpret_cast<LPARAM>(&job));
}

void showMessage(HWND owner, const SessionMessage& message, UINT icon) {
  // An empty text means there is nothing to report, so no box appears.
  if (message.text.empty()) return;
  MessageBoxW(owner, asWide(message.text.data()), asWide(message.caption.data()), icon | MB_OK);
}

}  // namespace

SessionSaveRefusal saveSessionWithProgress(HINSTANCE instance, HWND owner, SessionSaver& saver,
                                           SessionSaveRequest request, Exploration& exploration,
                                           const AllocationMap* map, StorageQueries& queries,
                                           SessionSaveEvents& explorerSide, SessionSaveEnd& end) {
  SaveJob job{saver, std::move(request), exploration, map, queries, explorerSide, SessionSaveRefusal::none, {}};
  // A save already running refuses this one without opening a window, and the refusal message is
  // shown below.
  if (saver.saving()) {
    job.refusal = SessionSaveRefusal::anotherSaveInProgress;
  } else if (runWindow(instance, owner, WindowJob{.save = &job, .load = nullptr}) == -1) {
    // No window means no save ran. end reports cannotCreate, and no refusal is returned.
    end.result = SessionSaveResult::cannotCreate;
    return SessionSaveRefusal::none;
  }
  if (job.refusal != SessionSaveRefusal::none) {
    showMessage(owner, sessionSaveRefusalMessage(job.refusal), MB_ICONWARNING);
    return job.refusal;
  }
  // The save ended normally, so its end is handed back, and a failure message appears only when
  // its text is not empty.
  end = job.end;
  showMessage(owner, sessionSaveFailureMessage(end), MB_ICONERROR);
  return SessionSaveRefusal::none;
}

SessionRestore loadSessionWithProgress(HINSTANCE instance, HWND owner, std::u16string path, MountedVolume& volume,
                                       Exploration& exploration) {
  LoadJob job{{}, std::move(path), volume, exploration, {}};
  // If the window cannot be made, the load still runs on this thread without progress.
  if (runWindow(instance, owner, WindowJob{.save = nullptr, .load = &job}) == -1) {
    // Without its window the load still runs, only unseen.
    SilentSessionLoad unseen;
    job.restore = restoreSession(job.path, volume, exploration, unseen);
  }
  if (job.restore.result != SessionRestoreResult::restored) {
    showMessage(owner, sessionLoadFailureMessage(job.restore), MB_ICONERROR);
  } else {
    // A restored session may still carry warnings, and these are shown with a warning icon rather
    // than an error icon.
    showMessage(owner, sessionLoadWarningMessage(job.restore), MB_ICONWARNING);
  }
  return std::move(job.restore);
}

INT_PTR CALLBACK sessionProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<SessionProgressWindow, plainDialogTail>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
