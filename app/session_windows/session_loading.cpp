/*
 * Builds the messages a session load ends with and runs the load itself on a worker thread. start
 * claims the loader through loading_ and joins the previous worker. The worker then reports
 * initializing, restores the session and reports loadEnded. The destructor joins any worker still
 * running, so the worker's captured `this` stays valid until it is done.
 */
#include "app/session_windows/session_loading.h"

#include <system_error>

#include "app/language/ui_string_table.h"

namespace orvicel {

SessionMessage sessionLoadFailureMessage(const SessionRestore& restore) {
  const std::u16string_view caption = u"Orvicel";
  switch (restore.result) {
    case SessionRestoreResult::restored:
      return {};
    case SessionRestoreResult::otherVolume:
      // A scan position beyond the volume is a damaged session, not a
      // foreign one.
      if (restore.volumeProblem != SessionVolumeProblem::positionPastEnd) {
        // Any other mismatch with the volume is reported as a session that belongs to another
        // drive.
        return {uiStrings.szThisIsNotValidSessionForDrive.data(), caption};
      }
      return {uiStrings.szSessionFileErr.data(), caption};
    case SessionRestoreResult::cannotOpen:
    case SessionRestoreResult::notASession:
      return {uiStrings.szSessionFileErr.data(), caption};
    case SessionRestoreResult::damagedList:
    case SessionRestoreResult::noListMemory:
      return {uiStrings.szFatalErrorSession.data(), caption};
  }
  // A value outside the listed results shows no message.
  return {};
}

SessionMessage sessionLoadWarningMessage(const SessionRestore& restore) {
  // Damaged name streams are warned of only after a load that was restored.
  if (restore.result != SessionRestoreResult::restored || restore.load.damagedNameStreams == 0) return {};
  return {uiStrings.szSessionNamesDamaged.data(), u"Orvicel"};
}

SessionLoader::~SessionLoader() { waitUntilDone(); }

bool SessionLoader::start(std::u16string path, MountedVolume& volume, Exploration& exploration,
                          SessionLoadEvents& events) {
  // exchange returns the old value: true means a load already holds the loader, so it is refused
  // without touching worker_.
  if (loading_.exchange(true)) return false;
  // The previous worker may still be inside loadEnded, because it cleared loading_ first; join
  // waits for it before the handle is reused.
  if (worker_.joinable()) worker_.join();
  try {
    worker_ = std::thread([this, path = std::move(path), &volume, &exploration, &events] {
      events.initializing();
      SessionRestore restore = restoreSession(path, volume, exploration, events);
      // Cleared before loadEnded, so loading() already reads false while the handler runs.
      loading_ = false;
      events.loadEnded(restore);
    });
  } catch (const std::system_error&) {
    // No thread for the load: it ends at once, having touched nothing.
    loading_ = false;
    SessionRestore restore;
    // Reported as noListMemory, which shows szFatalErrorSession.
    restore.result = SessionRestoreResult::noListMemory;
    events.loadEnded(restore);
  }
  // True even without a thread: the load was accepted and has already ended through loadEnded.
  return true;
}

void SessionLoader::waitUntilDone() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace orvicel
