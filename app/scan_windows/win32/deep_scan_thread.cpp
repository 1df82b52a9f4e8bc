#include "app/scan_windows/win32/deep_scan_thread.h"

namespace orvicel::win32 {

void PostingDeepScanEvents::progress(const DeepScanProgress& progress) {
  if (mail_.putProgress(progress)) PostMessageW(window_, msgDeepScanProgress, 0, 0);
}

void PostingDeepScanEvents::positionReached(const DeepScanPosition& position) { mail_.keepPosition(position); }

void PostingDeepScanEvents::paused() { PostMessageW(window_, msgDeepScanPaused, 0, 0); }

void PostingDeepScanEvents::resumed() { PostMessageW(window_, msgDeepScanResumed, 0, 0); }

// Told at most about a thousand times for the largest bitmaps: the queue
// takes each as it comes.
void PostingDeepScanEvents::mappingFreeSpace(std::uint32_t percent) {
  PostMessageW(window_, msgFreeSpaceMapping, percent, 0);
}

void PostingFoundPartitions::partitionFound(const VolumeRecord& record) {
  if (mail_.putPartitionMet(record)) PostMessageW(window_, msgPartitionsMet, 0, 0);
}

void PostingMergeEvents::entriesMerged() {
  if (mail_.putEntriesMerged()) PostMessageW(window_, msgEntriesMerged, 0, 0);
}

// A window that is gone takes no message: nobody would answer.
bool PostingScanQuestions::askSaveSession() {
  if (!PostMessageW(window_, msgAskSaveSession, 0, 0)) return false;
  return mail_.saveSession.wait();
}

void postDeepScanEnd(HWND window, DeepScanMail& mail, DeepScanEnd end) {
  PostingScanQuestions questions(window, mail);
  const bool saveSession = wantsSessionSaved(end, questions);
  PostMessageW(window, msgDeepScanEnded, static_cast<WPARAM>(end), saveSession ? 1 : 0);
}

}  // namespace orvicel::win32
