#include "scan/scan_control.h"

namespace orvicel {
namespace {

// A flag stored by a party that does not notify (a plain store of abortAll)
// is still seen within this time.
constexpr std::chrono::milliseconds safetyWake{250};

}  // namespace

void ScanControl::notify() {
  // Taking the mutex orders the flag's store before a waiter's test.
  { const std::lock_guard guard(mutex_); }
  changed_.notify_all();
}

void ScanControl::abortEverything() {
  abortAll.store(true);
  notify();
}

void ScanControl::requestPause() {
  pauseRequested.store(true);
  notify();
}

void ScanControl::resume() {
  pauseRequested.store(false);
  notify();
}

bool ScanControl::waitWhilePaused() {
  std::unique_lock lock(mutex_);
  while (pauseRequested.load() && !abortAll.load()) {
    parkedInPause.store(true);
    changed_.notify_all();
    changed_.wait_for(lock, safetyWake);
  }
  parkedInPause.store(false);
  changed_.notify_all();
  return !abortAll.load();
}

void ScanControl::waitUntilParked() {
  std::unique_lock lock(mutex_);
  while (!parkedInPause.load() && scanRunning.load() && pauseRequested.load()) changed_.wait_for(lock, safetyWake);
}

void ScanControl::scanStarted() {
  scanRunning.store(true);
  notify();
}

void ScanControl::scanEnded() {
  parkedInPause.store(false);
  scanRunning.store(false);
  notify();
}

void resetForMftPass(ScanControl& control) {
  // An abort ended the exploration before this one, not this one.
  control.abortAll = false;
  control.mftEntryCount = 0;
  control.pendingMftFinds = 0;
  control.lostCount = 0;
  control.mftExploreNow = false;
}

}  // namespace orvicel
