// The disk layer's events as posted messages to the read-error and
// device-wait dialogs.
#include <array>
#include <mutex>
#include <thread>

#include "app/common/win32/allocation_box.h"
#include "app/common/win32/pending_messages.h"
#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/read_errors/win32/read_error_dialogs.h"
#include "app/read_errors/win32/read_error_host.h"
#include "app/read_errors/win32/read_error_messages.h"
#include "app/read_errors/win32/read_error_reports.h"

namespace orvicel::win32 {

namespace {

std::mutex reportsLock;
std::array<ReadErrorReport, 3> reports{};

// The dialog that shows the warning: the one of the window that owns it,
// else any that exists.
HWND warningDialog(WarningOwner owner) {
  const bool search = owner == WarningOwner::partitionSearch || owner == WarningOwner::partitionSearchErrorDialog;
  const bool explorer = owner == WarningOwner::explorer || owner == WarningOwner::explorerErrorDialog;
  if (search && readErrorDialog(ReadErrorWindow::partitionSearch)) return readErrorDialog(ReadErrorWindow::partitionSearch);
  if (explorer && readErrorDialog(ReadErrorWindow::explorer)) return readErrorDialog(ReadErrorWindow::explorer);
  for (auto window : {ReadErrorWindow::explorer, ReadErrorWindow::partitionSearch, ReadErrorWindow::startWindow}) {
    if (HWND dialog = readErrorDialog(window)) return dialog;
  }
  return nullptr;
}

void showMountError(const char16_t* text, std::u16string_view caption) {
  const std::u16string shownCaption(caption);
  MessageBoxW(nullptr, asWide(text), asWide(shownCaption.c_str()), MB_OK | MB_ICONERROR);
}

}  // namespace

// The sink of one source. The dialogs act on the source that reported last
// (its skip and stop switches, its wait), so a report makes it the served one.
// Outside the unnamed namespace, as ScopedWindowDiskEvents (declared in a
// header) holds one.
class WindowDiskEvents final : public DiskEvents, private ReadErrorWindows {
 public:
  // `explored`: the program's one source, whose mounts the user asked for;
  // the drive listing's own source mounts quietly, and the start window
  // tells of the images it could not load itself.
  void bind(DiskSource* source, bool explored, bool* recoveryBlocksDuplicates) {
    source_ = source;
    explored_ = explored;
    recoveryBlocksDuplicates_ = recoveryBlocksDuplicates;
  }

  // The mount holds no lock and waits for its answer anyway: the box is
  // shown where it runs, before the caller goes on.
  void mountMessage(MountMessage message, std::u16string_view path) override {
    if (!explored_) return;
    switch (message) {
      case MountMessage::cannotOpenImage:
      // An image that holds no sector of the volume asked for opens as
      // little as one that does not open at all.
      case MountMessage::imageTooSmall:
      case MountMessage::startBeyondImage:
        showMountError(uiStrings.szCantOpenImageFile.data(), path);
        break;
      case MountMessage::cannotOpenDrive:
        showMountError(uiStrings.szCantOpenThisDrive.data(), u"Orvicel");
        break;
      case MountMessage::cannotLocateFat16:
        showMountError(uiStrings.szCantLocalizeFAT16.data(), u"Orvicel");
        break;
      case MountMessage::cannotLocateFat32:
        showMountError(uiStrings.szCantLocalizeFAT32.data(), u"Orvicel");
        break;
      // The volume still mounts: a raw cluster space the user is offered
      // the drive settings for, or NTFS whose records a search finds.
      case MountMessage::noFileSystem:
      case MountMessage::mftFromMirror:
      case MountMessage::noMftRecord:
        break;
    }
  }

  void setDuplicateBlocking(bool on) override {
    if (recoveryBlocksDuplicates_ != nullptr) *recoveryBlocksDuplicates_ = on;
  }

  // The volume's tables and the sector buffers are asked for by the mount
  // and at start-up, never under a lock.
  void allocationFailed(DiskAllocationFailure) override { reportAllocationFailure(AllocationFailure::allocating); }

  void sectorUnreadable(const ReadErrorReport& report, ReadErrorState& errors) override {
    serveThisSource();
    routeReadError(report, errors, *this);
  }

  void deviceWaitStarted(bool showDriveName) override {
    serveThisSource();
    PostMessageW(diskDisconnectDialog(), msgDeviceWaitShow, showDriveName ? 1 : 0, 0);
  }

  void deviceWaitEnded(bool) override { PostMessageW(diskDisconnectDialog(), msgDeviceWaitHide, 0, 0); }

  // A wait on the thread that owns the dialog would leave its Cancel dead:
  // its messages are handled here between attempts.
  void deviceWaitPoll() override {
    HWND dialog = diskDisconnectDialog();
    if (dialog == nullptr || GetWindowThreadProcessId(dialog, nullptr) != GetCurrentThreadId()) return;
    PendingMessages pending(nullptr, 0, 0);
    for (MSG message{}; pending.next(message);) {
      if (IsDialogMessageW(dialog, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

 private:
  ReadErrorAudience readErrorAudience() override {
    ReadErrorAudience audience;
    audience.startWindowVisible = readErrorWindowVisible(ReadErrorWindow::startWindow);
    audience.explorerVisible = readErrorWindowVisible(ReadErrorWindow::explorer);
    audience.partitionSearchVisible = readErrorWindowVisible(ReadErrorWindow::partitionSearch);
    audience.partitionSearchStopping = partitionSearchStopping();
    audience.scanPauseRequested = readErrorHost().scanPauseRequested();
    return audience;
  }

  void showReadError(ReadErrorWindow window, const ReadErrorReport& report) override {
    storeReadErrorReport(window, report);
    PostMessageW(readErrorDialog(window), msgShowReadError, 0, 0);
  }

  void showManyReadErrorsWarning(WarningOwner owner) override {
    if (HWND dialog = warningDialog(owner)) {
      PostMessageW(dialog, msgShowManyErrorsWarning, static_cast<WPARAM>(owner), 0);
      return;
    }
    // No window of ours to carry it: a box of its own, without blocking the reader.
    std::thread([] {
      MessageBoxW(nullptr, asWide(uiStrings.szDamagedDiskDetectedOnScan.data()), asWide(uiStrings.szWarning.data()),
                  MB_OK | MB_ICONINFORMATION);
    }).detach();
  }

  void serveThisSource() const {
    if (source_ != nullptr) setReadErrorSource(source_);
  }

  DiskSource* source_ = nullptr;
  bool explored_ = false;
  bool* recoveryBlocksDuplicates_ = nullptr;
};

namespace {

WindowDiskEvents windowEvents;

}  // namespace

void storeReadErrorReport(ReadErrorWindow window, const ReadErrorReport& report) {
  const std::lock_guard<std::mutex> guard(reportsLock);
  reports[static_cast<std::size_t>(window)] = report;
}

ReadErrorReport latestReadErrorReport(ReadErrorWindow window) {
  const std::lock_guard<std::mutex> guard(reportsLock);
  return reports[static_cast<std::size_t>(window)];
}

void installWindowDiskEvents(DiskSource* source, bool* recoveryBlocksDuplicates) {
  windowEvents.bind(source, true, recoveryBlocksDuplicates);
  if (source) {
    source->setDiskEvents(&windowEvents);
  } else {
    readErrorSource().setDiskEvents(nullptr);
  }
  setReadErrorSource(source);
}

struct ScopedWindowDiskEvents::Sink {
  WindowDiskEvents events;
};

ScopedWindowDiskEvents::ScopedWindowDiskEvents(DiskSource& source)
    : source_(source), sink_(std::make_unique<Sink>()), previousServed_(servedReadErrorSource()) {
  sink_->events.bind(&source, false, nullptr);
  previousEvents_ = source.setDiskEvents(&sink_->events);
}

ScopedWindowDiskEvents::~ScopedWindowDiskEvents() {
  source_.setDiskEvents(previousEvents_);
  // The dialogs go back to the source they served before this one reported.
  if (servedReadErrorSource() == &source_) setReadErrorSource(previousServed_);
}

}  // namespace orvicel::win32
