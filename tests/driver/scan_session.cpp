/*
 * Saves, peeks at and loads deep-scan session files for the driver, translating between the
 * session layer's trailer and the driver's ScanSession. Saving fills a heap-allocated trailer with
 * the volume's identity, the scan position and the control's state, then writes the lists, the map
 * and the trailer together. Reading only peeks at the trailer; loading goes through
 * restoreSession, which checks that the file belongs to the volume before the session's lists
 * replace the exploration's. Progress steps are dropped by a do-nothing SessionProgress, and
 * refusals are turned into English text for the caller.
 */
#include "tests/driver/scan_session.h"

#include <memory>

#include "filesystems/file_system/file_system.h"
#include "scan/session/session_file.h"
#include "scan/session/session_file_on_disk.h"
#include "scan/session/session_restore.h"

namespace orvicel::test {
namespace {

class SilentSessionProgress final : public SessionProgress {
 public:
  void step(SessionStep) override {}
};

ScanSession sessionOf(const SessionTrailer& trailer) {
  ScanSession session;
  session.image = trailer.volumeImagePath.get();
  session.place = sessionVolumePlace(trailer);
  session.position = sessionScanPosition(trailer);
  // Finished only when the stored flag is exactly 1; any other value reads as unfinished.
  session.finished = trailer.scanFinished.get() == 1;
  return session;
}

// Each way the volume can differ gets its own sentence; none gives an empty string.
std::string volumeProblemText(SessionVolumeProblem problem) {
  switch (problem) {
    case SessionVolumeProblem::otherFileSystem: return "the session was saved for a volume of another file system";
    case SessionVolumeProblem::otherPlace: return "the session was saved for a volume at another place on the disk";
    case SessionVolumeProblem::otherSize: return "the session was saved for a volume of another size";
    case SessionVolumeProblem::otherSerial: return "the session was saved for another volume (its serial differs)";
    case SessionVolumeProblem::positionPastEnd: return "the session's scan position lies beyond the volume's end";
    case SessionVolumeProblem::none: break;
  }
  return {};
}

std::string refusalText(const SessionRestore& restore) {
  switch (restore.result) {
    case SessionRestoreResult::cannotOpen: return "the session file cannot be read";
    case SessionRestoreResult::notASession: return "the file is no session, or a damaged one";
    case SessionRestoreResult::otherVolume: return volumeProblemText(restore.volumeProblem);
    case SessionRestoreResult::damagedList: return "a list of the session is damaged";
    case SessionRestoreResult::noListMemory: return "no memory for the session's lists";
    case SessionRestoreResult::restored: break;
  }
  return {};
}

}  // namespace

bool saveScanSession(const std::u16string& path, const ScanSession& session, const MountedVolume& volume,
                     const Exploration& exploration) {
  auto trailer = std::make_unique<SessionTrailer>();
  // Filled in order: the volume's identity first, then the scan state and counters from the
  // control, then the finished flag.
  fillSessionVolume(*trailer, volume, SessionSource{.imagePath = session.image});
  fillSessionScanState(*trailer, session.position, exploration.control, fileSystemOf(volume));
  trailer->scanFinished.set(session.finished ? 1 : 0);
  SilentSessionProgress progress;
  // A map of zero bytes is not saved at all: null tells saveSessionFile there is none.
  const AllocationMap* map = volume.allocationMap.byteSize() != 0 ? &volume.allocationMap : nullptr;
  // True only for the saved result; every other SessionSaveResult counts as a failure.
  return saveSessionFile(path, exploration.lists, map, *trailer, progress) == SessionSaveResult::saved;
}

std::optional<ScanSession> readScanSession(const std::u16string& path) {
  const SessionTrailerRead read = peekSessionFile(path);
  // A trailer that was read but has a problem is refused just like a missing one.
  if (!read.trailer || read.problem != SessionTrailerProblem::none) return std::nullopt;
  return sessionOf(*read.trailer);
}

LoadedScanSession loadScanSession(const std::u16string& path, MountedVolume& volume, Exploration& exploration) {
  SilentSessionProgress progress;
  const SessionRestore restore = restoreSession(path, volume, exploration, progress);
  // On refusal the session is none and the text says why.
  if (restore.result != SessionRestoreResult::restored) return {std::nullopt, refusalText(restore)};
  // Damaged name streams do not refuse the load; only their count is passed on.
  return {sessionOf(*restore.trailer), {}, restore.load.damagedNameStreams};
}

}  // namespace orvicel::test
