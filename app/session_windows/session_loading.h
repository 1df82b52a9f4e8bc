// Loading a session into a new exploration, from the start window or the
// explorer, on a worker thread: the file's lists replace the exploration's
// (which must be fresh, or parked with no scan and no listing running) and
// the exploration is handed back to continue the scan from the trailer's
// position. A file that is no session, is damaged, or belongs to another
// volume changes nothing and is refused with a message.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include "app/session_windows/session_saving.h"
#include "disk/mounted_volume.h"
#include "scan/exploration.h"
#include "scan/session/session_restore.h"

namespace orvicel {

// step() comes before each block read.
class SessionLoadEvents : public SessionProgress {
 public:
  // First: the lists are about to be replaced ("Initializing...").
  virtual void initializing() = 0;
  // The worker's last call (made by start() itself when no worker could
  // be started). With restored, the exploration holds the session and
  // restore.trailer says where its scan stood and whether it had finished
  // or was paused. It must not wait for the loader.
  virtual void loadEnded(SessionRestore& restore) = 0;
};

// The message box a failed load shows (none for restored).
SessionMessage sessionLoadFailureMessage(const SessionRestore& restore);
// The warning a load that went through with damaged names shows (none
// otherwise).
SessionMessage sessionLoadWarningMessage(const SessionRestore& restore);

class SessionLoader {
 public:
  SessionLoader() = default;
  ~SessionLoader();  // waits for a load still running
  SessionLoader(const SessionLoader&) = delete;
  SessionLoader& operator=(const SessionLoader&) = delete;

  // Starts the load of `path` on a worker; false when one runs already.
  // The volume, the exploration and `events` must outlive the load.
  bool start(std::u16string path, MountedVolume& volume, Exploration& exploration, SessionLoadEvents& events);
  bool loading() const { return loading_.load(); }
  void waitUntilDone();

 private:
  std::atomic<bool> loading_{false};
  std::thread worker_;
};

}  // namespace orvicel
