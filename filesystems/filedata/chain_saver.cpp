#include "filesystems/filedata/chain_saver.h"

#include <algorithm>
#include <limits>

#include "core/activity_table.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/cluster_reads.h"
#include "filesystems/filedata/entry_save.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/unchained_layout.h"
#include "filesystems/filedata/work_buffer.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

// Reads one file's clusters, chunk by chunk, into a buffer of its own.
class ChainSaver {
 public:
  ChainSaver(const MountedVolume& volume, const ChainAccess& access, ChunkWriter& writer, ScanEntry& entry, std::uint64_t size,
             const ChunkDestination& to)
      : volume_(volume), access_(access), writer_(writer), entry_(entry), size_(size), to_(to),
        clusterBytes_(volume.bytesPerCluster), unchained_(volume, access, entry) {}

  SaveOutcome run() {
    if (size_ == 0) return outcome_;
    if (!allocateBuffer()) return {.end = SaveEnd::outOfMemory};
    if (!access_.followsChain(entry_)) {
      readContiguously();
    } else if (readAlongChain() == Walk::broken) {
      // The chain cannot be trusted: take the file as one piece from its
      // first cluster, as if it were deleted. Nothing confirmed where it
      // ends, so its status is judged from the clusters from now on rather
      // than reported whole.
      entry_.allocated = 0;
      outcome_.chainBroken = true;
      if (!restartOutput()) return outcome_;
      readContiguously();
    }
    if (outcome_.end == SaveEnd::complete && outcome_.bytesPassed < size_) outcome_.end = SaveEnd::dataEnded;
    return outcome_;
  }

 private:
  enum class Walk { ended, broken };

  bool allocateBuffer() {
    if (clusterBytes_ == 0) return false;
    const std::uint64_t clusters = std::min<std::uint64_t>(chunkClusters(volume_, clusterBytes_), ceilDiv(size_, clusterBytes_));
    lease_ = WorkBuffer(static_cast<std::size_t>(clusters * clusterBytes_));
    buffer_ = lease_.bytes();
    maxClusters_ = static_cast<std::uint32_t>(clusters);
    return !buffer_.empty();
  }

  std::uint64_t bytesLeft() const { return size_ - outcome_.bytesPassed; }

  std::uint32_t clustersWanted() const {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(maxClusters_, ceilDiv(bytesLeft(), clusterBytes_)));
  }

  Walk readAlongChain() {
    std::uint64_t cluster = entry_.firstCluster.get();
    while (bytesLeft() > 0) {
      if (!isDataCluster(volume_, access_, cluster)) return Walk::broken;
      const ClusterRun run = collectRun(volume_, access_, cluster, clustersWanted(), [&](std::uint64_t c) {
        return access_.successor(volume_, entry_, c, FreeEntryRule::meansNextCluster, unchained_);
      });
      if (!passOn(cluster, run.count)) return Walk::ended;
      cluster = run.next;
    }
    return Walk::ended;
  }

  // Reads the file as its layout without a chain has it (around the
  // clusters of live files when it was deleted). Ends where the volume's
  // data clusters end: what lies beyond them is no part of any file,
  // whatever its size field claims.
  void readContiguously() {
    std::uint64_t cluster = entry_.firstCluster.get();
    while (bytesLeft() > 0 && isDataCluster(volume_, access_, cluster)) {
      const ClusterRun run = collectRun(volume_, access_, cluster, clustersWanted(),
                                        [&](std::uint64_t c) { return unchained_.successor(c); });
      if (!passOn(cluster, run.count)) return;
      cluster = run.next;
    }
  }

  // Reads `count` clusters from `cluster` on and passes on the part that
  // belongs to the file. False ends the file.
  bool passOn(std::uint64_t cluster, std::uint32_t count) {
    if (savingStopRequested(to_)) {
      outcome_.end = SaveEnd::stopped;
      return false;
    }
    const std::uint64_t bytes = std::min<std::uint64_t>(std::uint64_t{count} * clusterBytes_, bytesLeft());
    const ClusterRead read =
        readClustersZeroFilled(volume_, access_, entry_, cluster, count, bytesLeft(), buffer_, bytes);
    return passSettledRead(read, writer_, to_, entry_, buffer_.first(static_cast<std::size_t>(bytes)), size_, outcome_);
  }

  bool restartOutput() {
    outcome_.bytesPassed = 0;
    outcome_.unreadableBytes = 0;
    if (writer_.restartFile(to_)) return true;
    outcome_.end = SaveEnd::writerEnded;
    return false;
  }

  const MountedVolume& volume_;
  const ChainAccess& access_;
  ChunkWriter& writer_;
  ScanEntry& entry_;
  const std::uint64_t size_;
  const ChunkDestination to_;
  const std::uint32_t clusterBytes_;
  // Asked for the clusters of a file read without its chain, and by the
  // exFAT access for a file laid out in one piece.
  UnchainedLayout unchained_;
  WorkBuffer lease_;
  std::span<std::byte> buffer_;
  std::uint32_t maxClusters_ = 0;
  SaveOutcome outcome_;
};

}  // namespace

std::uint64_t volumeDataBytes(const MountedVolume& volume) {
  if (volume.lastCluster < 2) return 0;
  // A layout without a known end (a raw cluster space) holds any size.
  const std::uint64_t clusters = volume.lastCluster - 1;
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  return volume.bytesPerCluster != 0 && clusters > most / volume.bytesPerCluster ? most : clusters * volume.bytesPerCluster;
}

SaveOutcome saveChainFile(MountedVolume& volume, const ChainAccess* access, const SavingContext& saving,
                          std::optional<RecoveryOutput> output, ScanEntry& entry, std::vector<std::byte>* memory) {
  const ActivityScope activity{ActivityId::saveFatChainFile};
  const bool carved = entry.kind == entryKindCarved;
  if (!carved && access == nullptr) return reportNotSaved(output, entry);
  // A damaged size field must not make the output outgrow the volume it
  // came from: no file holds more than its data clusters.
  const std::uint64_t size = access != nullptr ? access->dataSize(entry) : entry.size.get();
  const std::uint64_t readable = std::min(size, volumeDataBytes(volume));
  const OutputFileFacts facts =
      access != nullptr ? access->outputFacts(entry) : OutputFileFacts{.attributes = dosOutputAttributes(entry), .time = std::nullopt};
  SaveOutcome outcome = saveEntryData(volume, saving, output, entry, memory, readable, facts,
                                      [&](const ChunkDestination& to, std::uint64_t wanted) {
                                        return ChainSaver(volume, *access, saving.writer, entry, wanted, to).run();
                                      });
  if (readable < size && outcome.end == SaveEnd::complete) outcome.end = SaveEnd::dataEnded;
  return outcome;
}

}  // namespace orvicel
