// The explorer's deep scan: the worker that runs it, the mail it posts its
// progress and questions through, and what the scan command does at each
// moment (DeepScanSwitch). Its menu item and the window's title show the
// scan's state. Used on the window's thread only; the worker reaches the
// window by posted messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "app/common/worker_threads.h"
#include "app/explorer/deep_scan_switch.h"
#include "app/explorer/win32/explorer_window.h"
#include "app/scan_windows/deep_scan_mail.h"
#include "filesystems/listing/entry_checks.h"
#include "scan/partition_search/partitions_met_while_scanning.h"

namespace orvicel::win32 {

// The first listing is shown: the deep scan starts unless the user
// started it already (F10 toggles, so the plain command would pause it).
inline constexpr UINT msgAutoStartScan = 0x543;

class ExplorerScanControl {
 public:
  // The worker runs on `workers`, which must outlive nothing of this: the
  // explorer stops its workers before the scan control goes.
  ExplorerScanControl(const ExplorerSetup& setup, EntryChecks& checks, WorkerThreads& workers);

  // The window whose menu item and title show the scan, and which the
  // worker posts to.
  void attach(HWND window) { window_ = window; }

  // The scan command (F10, the menu) and the start that follows the first
  // listing. True when the scan ended here, with nothing left to scan or no
  // worker started: the explorer then shows the end (scanEnded).
  bool press();
  bool autoStart();
  // The first listing is shown: the start is posted to the window once.
  void firstListingShown();

  // The worker's messages.
  void showProgress();
  // The title while the free space is mapped, from msgFreeSpaceMapping.
  void showMapping(std::uint32_t percent);
  void showPaused();
  // The volumes the scan met since the last message, to the setup's hook.
  void takePartitionsMet();
  // The merges of found records the last message told of are taken.
  void takeEntriesMerged() { mail_.takeEntriesMerged(); }
  void answerSaveSession(bool save) { mail_.saveSession.answer(save); }
  // The scan ended (the worker's end, or press()'s): title and menu item.
  void scanEnded();
  // The language changed: the menu item and the title in its texts.
  void relocalize();
  // The window goes: a question still pending is withdrawn.
  void windowDestroyed() { mail_.saveSession.withdraw(); }

  // For a session saved from the explorer.
  ExplorerScanState state() const { return {&mail_, switch_.ended()}; }

  // When the user last started a scan in this program run (0: never).
  static std::uint32_t lastStartTick();

 private:
  bool carryOut(DeepScanStep step);
  bool startWorker(bool waitsFirst);
  // What the scan about to start tells of the volumes it meets; none when
  // it looks for none.
  std::optional<ScannedDisk> scannedDisk() const;
  DeepScanStartFacts facts() const;

  const ExplorerSetup& setup_;
  EntryChecks& checks_;
  WorkerThreads& workers_;
  HWND window_ = nullptr;
  DeepScanSwitch switch_;
  DeepScanMail mail_;
};

}  // namespace orvicel::win32
