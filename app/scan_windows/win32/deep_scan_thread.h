// The deep scan's worker and the private messages it posts to the window in
// front of it (the explorer). It never calls that window synchronously:
// progress waits in the DeepScanMail and one message says "look"; pause and
// resume are messages of their own; the question at the end is posted and
// answered through the mail; the end is the last message, after which the
// window joins the worker.
//
// The window's side:
//   msgDeepScanProgress  mail.takeProgress(), then the title and the tree's
//                        counts (deep_scan_title.h); ignored for the title
//                        while paused
//   msgFreeSpaceMapping  wParam: the percentage of a large volume's bitmap
//                        mapped before the first run, for the title
//   msgDeepScanPaused    the paused title
//   msgDeepScanResumed   the progress title again
//   msgAskSaveSession    ask the user, then mail.saveSession.answer(yes)
//   msgDeepScanEnded     wParam: the DeepScanEnd; lParam: 1 when the user
//                        chose to save the session; join the worker
//   msgPartitionsMet     mail.takePartitionsMet(), for the found partitions
//   msgEntriesMerged     mail.takeEntriesMerged(), then the folder tree reads
//                        the folders it shows again
// and on WM_DESTROY mail.saveSession.withdraw(), so a worker that asks
// after the window is gone is answered No.
#pragma once

#include <windows.h>

#include "app/scan_windows/deep_scan_mail.h"
#include "scan/deep/deep_scan.h"
#include "scan/deep/scan_questions.h"
#include "scan/free_space_merge.h"
#include "scan/partition_search/partitions_met_while_scanning.h"

namespace orvicel::win32 {

inline constexpr UINT msgDeepScanProgress = 0x533;
inline constexpr UINT msgDeepScanPaused = 0x534;
inline constexpr UINT msgDeepScanResumed = 0x535;
inline constexpr UINT msgAskSaveSession = 0x536;
inline constexpr UINT msgDeepScanEnded = 0x537;
inline constexpr UINT msgFreeSpaceMapping = 0x538;
inline constexpr UINT msgPartitionsMet = 0x539;
inline constexpr UINT msgEntriesMerged = 0x53A;

// The scan's events as messages to a window; the job's events are one of
// these, made on the window's side with the mail it reads.
class PostingDeepScanEvents final : public DeepScanEvents {
 public:
  PostingDeepScanEvents(HWND window, DeepScanMail& mail) : window_(window), mail_(mail) {}
  void progress(const DeepScanProgress& progress) override;
  void positionReached(const DeepScanPosition& position) override;
  void paused() override;
  void resumed() override;
  void mappingFreeSpace(std::uint32_t percent) override;

 private:
  HWND window_;
  DeepScanMail& mail_;
};

// The volumes the scan meets, through the mail to the window.
class PostingFoundPartitions final : public FoundPartitionEvents {
 public:
  PostingFoundPartitions(HWND window, DeepScanMail& mail) : window_(window), mail_(mail) {}
  void partitionFound(const VolumeRecord& record) override;

 private:
  HWND window_;
  DeepScanMail& mail_;
};

// Found records merged into the lists, through the mail to the window.
class PostingMergeEvents final : public MergeEvents {
 public:
  PostingMergeEvents(HWND window, DeepScanMail& mail) : window_(window), mail_(mail) {}
  void entriesMerged() override;

 private:
  HWND window_;
  DeepScanMail& mail_;
};

// The scan's questions as messages to a window, waiting for its answer.
class PostingScanQuestions final : public ScanQuestions {
 public:
  PostingScanQuestions(HWND window, DeepScanMail& mail) : window_(window), mail_(mail) {}
  bool askSaveSession() override;

 private:
  HWND window_;
  DeepScanMail& mail_;
};

// The worker's last step, whatever ran the scan: asks whether to save the
// session when the scan finished, then posts msgDeepScanEnded.
void postDeepScanEnd(HWND window, DeepScanMail& mail, DeepScanEnd end);

}  // namespace orvicel::win32
