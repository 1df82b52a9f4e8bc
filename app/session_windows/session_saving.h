// Saving a session from the explorer: the checks before a save may start
// and the save itself on a worker thread. The worker parks the running
// scan, lets the explorer put the scan's position into the trailer while
// nothing moves, writes the file, and lets the scan go on as it was before
// (a scan paused by the user stays paused). Its window hears of every step
// through SessionSaveEvents, called on the worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "core/allocation_map.h"
#include "disk/drives/output_target.h"
#include "scan/exploration.h"
#include "scan/session/session_file.h"
#include "scan/session/session_file_on_disk.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

struct SessionSaveRequest {
  // What the save dialog answered; sessionSavePath makes the file's path.
  std::u16string chosenPath;
  std::uint32_t filterIndex = 1;
  // The drive being recovered: no session is written onto it.
  ProtectedSource source;
  // The write copy, its identity (fillSessionVolume), navigation state and
  // favourites filled in by the explorer; the saver fills the rest.
  std::unique_ptr<SessionTrailer> trailer;
};

enum class SessionSaveRefusal : std::uint8_t {
  none,                   // the save runs
  anotherSaveInProgress,  // "Please wait, another saving is in progress."
  outputOnSource,         // the file would land on the drive being recovered
};

// A message box's text and caption; both views end before a zero unit, so
// .data() may be handed to the system as it is. Empty text: no message.
struct SessionMessage {
  std::u16string_view text;
  std::u16string_view caption;
};
SessionMessage sessionSaveRefusalMessage(SessionSaveRefusal refusal);

struct SessionSaveEnd {
  std::u16string path;  // the file written (or that could not be)
  SessionSaveResult result = SessionSaveResult::saved;
  // The scan was paused by the user when the save began and stays so; a
  // scan that ran goes on once the save ends.
  bool scanLeftPaused = false;
};

// The message box a save that ended without its file shows; none for a
// saved one.
SessionMessage sessionSaveFailureMessage(const SessionSaveEnd& end);

// step() comes before each block and before the trailer.
class SessionSaveEvents : public SessionProgress {
 public:
  // The scan has been asked to park: "Suspending scan...".
  virtual void suspending() = 0;
  // The scan is parked or runs no more: its position and the exploration's
  // counters go into the trailer now (fillSessionScanState); nothing moves
  // them until the save ends.
  virtual void scanParked(SessionTrailer& trailer) = 0;
  // The worker's last call (made by start() itself when no worker could
  // be started); the saver takes a new save from here on. It must not wait
  // for the saver: the worker is still inside it.
  virtual void saveEnded(const SessionSaveEnd& end) = 0;
};

class SessionSaver {
 public:
  SessionSaver() = default;
  // Waits for a save still running.
  ~SessionSaver();
  SessionSaver(const SessionSaver&) = delete;
  SessionSaver& operator=(const SessionSaver&) = delete;

  // Refuses while a save runs and when the file would lie on the source
  // (judgeOutputTarget; a place the system cannot name is refused too);
  // otherwise starts the worker, which saves the exploration's lists and
  // the volume's map (none when `map` is null) and ends with saveEnded.
  // The exploration, the map and `events` must outlive the save.
  SessionSaveRefusal start(SessionSaveRequest request, Exploration& exploration, const AllocationMap* map,
                           StorageQueries& queries, SessionSaveEvents& events);

  bool saving() const { return saving_.load(); }
  // Returns once the worker has ended (at once when none runs).
  void waitUntilDone();

 private:
  std::atomic<bool> saving_{false};
  std::thread worker_;
};

}  // namespace orvicel
