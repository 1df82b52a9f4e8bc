#include "tests/driver/scan_session.h"

#include <memory>
#include <mutex>

#include "scan/session/session_file.h"
#include "scan/session/session_file_on_disk.h"

namespace orvicel::test {
namespace {

class SilentSessionProgress final : public SessionProgress {
 public:
  void step(SessionStep) override {}
};

std::unique_ptr<SessionTrailer> checkedTrailer(SessionFileBytes& file) {
  SessionTrailerRead read = readSessionTrailer(file);
  if (!read.trailer || read.problem != SessionTrailerProblem::none) return nullptr;
  return std::move(read.trailer);
}

ScanSession sessionOf(const SessionTrailer& trailer) {
  ScanSession session;
  session.image = trailer.volumeImagePath.get();
  session.position.freeClustersDone = trailer.freeClustersDone.get();
  session.position.currentCluster = trailer.currentCluster.get();
  session.position.nextSector = trailer.nextSector.get();
  session.position.clustersPassed = trailer.clustersPassed.get() | std::uint64_t{trailer.clustersPassedHigh.get()} << 32;
  session.finished = trailer.scanFinished.get() == 1;
  return session;
}

}  // namespace

bool saveScanSession(const std::u16string& path, const ScanSession& session, const MountedVolume& volume,
                     const Exploration& exploration) {
  auto trailer = std::make_unique<SessionTrailer>();
  const DeepScanPosition& position = session.position;
  trailer->freeClustersDone.set(position.freeClustersDone);
  trailer->currentCluster.set(position.currentCluster);
  trailer->nextSector.set(position.nextSector);
  trailer->clustersPassed.set(static_cast<std::uint32_t>(position.clustersPassed));
  trailer->clustersPassedHigh.set(static_cast<std::uint32_t>(position.clustersPassed >> 32));
  const ScanControl& control = exploration.control;
  const bool ntfs = volume.fsKind == FsKind::ntfs;
  trailer->entryCount.set(static_cast<std::uint32_t>(ntfs ? control.mftEntryCount.load() : control.lostCount.load()));
  trailer->lostCount.set(static_cast<std::uint32_t>(control.lostCount.load()));
  trailer->rawCount.set(static_cast<std::uint32_t>(control.rawCount.load()));
  trailer->scanFinished.set(session.finished ? 1 : 0);
  trailer->volumeImagePath.set(session.image);
  SilentSessionProgress progress;
  const AllocationMap* map = volume.allocationMap.byteSize() != 0 ? &volume.allocationMap : nullptr;
  return saveSessionFile(path, exploration.lists, map, *trailer, progress) == SessionSaveResult::saved;
}

std::optional<ScanSession> readScanSession(const std::u16string& path) {
  const auto file = openSessionFile(path);
  if (!file) return std::nullopt;
  const auto trailer = checkedTrailer(*file);
  if (!trailer) return std::nullopt;
  return sessionOf(*trailer);
}

std::optional<ScanSession> loadScanSession(const std::u16string& path, MountedVolume& volume, Exploration& exploration) {
  const auto file = openSessionFile(path);
  if (!file) return std::nullopt;
  const auto trailer = checkedTrailer(*file);
  if (!trailer) return std::nullopt;
  ResultLists& lists = exploration.lists;
  const std::lock_guard walking(lists.resultsWalkLock);
  if (recreateSessionLists(lists) != 1) return std::nullopt;
  SilentSessionProgress progress;
  AllocationMap* map = volume.allocationMap.byteSize() != 0 ? &volume.allocationMap : nullptr;
  if (loadSessionBlocks(*file, *trailer, lists, map, progress).result != SessionLoadResult::loaded) return std::nullopt;
  ScanControl& control = exploration.control;
  control.lostCount = trailer->lostCount.get();
  control.rawCount = trailer->rawCount.get();
  if (volume.fsKind == FsKind::ntfs) control.mftEntryCount = trailer->entryCount.get();
  return sessionOf(*trailer);
}

}  // namespace orvicel::test
