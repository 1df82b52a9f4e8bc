/*
 * Saves entries through a search for their cluster order. save sends most entries to the file
 * system's own saver. A deleted or lost file whose first cluster is free is instead given a
 * cluster order by orderOf, and writeOrder streams its clusters to the writer. Carved entries go
 * to saveCarved, which searches from the carved start within a size bound and builds the whole
 * file in memory. orderOf builds the other entries' claims once per saver, passes the live files,
 * those claims and looksForeign to findClusterOrder as ClusterFacts, and caches each decision.
 */
#include "recovery/reassembly/reassembling_saver.h"

#include <algorithm>

#include "core/ceil_div.h"
#include "disk/cluster_chain.h"
#include "filesystems/filedata/cluster_reads.h"
#include "filesystems/filedata/entry_save.h"
#include "filesystems/store/scan_entry_codes.h"
#include "recovery/reassembly/foreign_cluster.h"
#include "recovery/reassembly/recovered_clusters.h"

namespace orvicel {
namespace {

// The reassembled data goes to the writer in pieces of this size.
constexpr std::size_t writtenPiece = std::size_t{1} << 20;

// Whether the entry is a file whose clusters no chain gives: deleted or
// lost, its first cluster free, and its start not written over.
bool needsOrder(const MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry) {
  // Only normal and likely-overwritten entries are candidates; others, carved ones included, are
  // sent elsewhere by save.
  if (entry.kind != entryKindNormal && entry.kind != entryKindLikelyOverwritten) return false;
  if ((entry.attribute & attributeFolder) != 0) return false;
  // A live entry whose chain can be followed is saved through that chain.
  if (access.followsChain(entry) && entry.deleted == 0) return false;
  const std::uint64_t first = entry.firstCluster.get();
  return isDataCluster(volume, access, first) && !access.holdsCluster(volume, first);
}

// Passes the clusters of `order` on to the writer, the last one cut at the
// file's size.
SaveOutcome writeOrder(ChunkWriter& writer, const ChunkDestination& to, ClusterBytes& bytes,
                       const std::vector<std::uint64_t>& order, std::uint64_t size, std::uint32_t clusterBytes) {
  SaveOutcome outcome;
  std::vector<std::byte> piece;
  piece.reserve(writtenPiece);
  // Bytes count as passed even when the writer answers false and asks for no more.
  const auto flush = [&] {
    if (piece.empty()) return true;
    const bool more = writer.writeRecoveredChunk(to, piece, size);
    outcome.bytesPassed += piece.size();
    piece.clear();
    return more;
  };
  for (const std::uint64_t cluster : order) {
    // A stop request drops the bytes collected but not yet flushed and reports only those already
    // passed.
    if (savingStopRequested(to)) return {.end = SaveEnd::stopped, .bytesPassed = outcome.bytesPassed};
    const std::span<const std::uint8_t> data = bytes.cluster(cluster);
    // With size 10000 and 4096-byte clusters, the third cluster takes 10000 - 8192 = 1808 bytes;
    // clusters after the size is reached add nothing.
    const std::uint64_t left = size - outcome.bytesPassed - piece.size();
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>({left, clusterBytes, data.size()}));
    const auto* from = reinterpret_cast<const std::byte*>(data.data());
    piece.insert(piece.end(), from, from + take);
    // Flushes when the next full cluster would overflow 1 MiB: with 4096-byte clusters, after 256
    // clusters, exactly 1 MiB.
    if (piece.size() + clusterBytes > writtenPiece && !flush()) return {.end = SaveEnd::writerEnded, .bytesPassed = outcome.bytesPassed};
  }
  // The last, partial piece is passed here.
  if (!flush()) outcome.end = SaveEnd::writerEnded;
  return outcome;
}

}  // namespace

const ClaimedClusters& ReassemblingSaver::claims(const MountedVolume& volume, const ChainAccess& access, CarvedFileData& carved) {
  // The entries are walked only on the first call; every later call reuses the claims, whatever
  // volume, access or carved data it is given.
  if (!claims_) claims_ = claimsOfEntries(volume, access, carved, entries_);
  return *claims_;
}

OrderDecision ReassemblingSaver::orderOf(const MountedVolume& volume, const ChainAccess& access, CarvedFileData& carved,
                                         ClusterBytes& bytes, const ReassemblyRequest& request) {
  // The check function's address is part of the key, so the same clusters judged as two formats
  // are searched apart.
  const DecisionKey key{request.firstCluster, request.size, request.sizeFromFormat,
                        reinterpret_cast<std::uintptr_t>(request.check.check)};
  if (const auto known = decided_.find(key); known != decided_.end()) return known->second;
  const std::uint64_t clusters = ceilDiv(request.size, request.clusterBytes);
  // Claims are gathered only in a window from the first cluster: the file's own clusters plus room
  // for gapClusters between each of up to `fragments` pieces.
  const auto claimed = claims(volume, access, carved)
                           .claimedByOthers(request.firstCluster, clusters + std::uint64_t{limits_.gapClusters} * limits_.fragments);
  // A cluster that starts another file or holds folder entries is not
  // this file's, whether or not an entry found claims it.
  const ClusterFacts facts{
      .heldByLiveFile = [&](std::uint64_t cluster) { return access.holdsCluster(volume, cluster); },
      .claimedByOthers = [&](std::uint64_t cluster) { return claimed(cluster) || looksForeign(bytes.cluster(cluster)); },
      .lastCluster = volume.lastCluster};
  // The decision is stored before it is returned, so a second request with the same key skips the
  // search.
  return decided_.emplace(key, findClusterOrder(request, facts, bytes, limits_)).first->second;
}

SaveOutcome ReassemblingSaver::save(MountedVolume& volume, const FileSystem& fileSystem, const SavingContext& saving,
                                    std::optional<RecoveryOutput> output,
                                    ScanEntry& entry, std::u16string_view name) {
  const ChainAccess* access = fileSystem.chainAccess();
  // Without chain access or a cluster size, no cluster can be placed, so the file system saves the
  // entry.
  if (access == nullptr || volume.bytesPerCluster == 0) return fileSystem.save(volume, saving, output, entry, nullptr);
  if (entry.kind == entryKindCarved) return saveCarved(volume, fileSystem, *access, saving, output, entry, name);
  if (!needsOrder(volume, *access, entry)) return fileSystem.save(volume, saving, output, entry, nullptr);
  const std::uint32_t clusterBytes = volume.bytesPerCluster;
  const std::uint64_t size = access->dataSize(entry);
  const std::uint64_t clusters = ceilDiv(size, clusterBytes);
  OrderDecision decision;
  CachedClusters bytes(volume, *access, entry);
  // A file of one cluster, or none, skips the search and keeps the default-constructed decision.
  if (clusters > 1) {
    const ReassemblyRequest request{.firstCluster = entry.firstCluster.get(),
                                    .size = size,
                                    .sizeFromFormat = false,
                                    .clusterBytes = clusterBytes,
                                    .recoverOrder = recoverOrder(volume, *access, entry, clusters),
                                    .check = orderCheckFor(name)};
    decision = orderOf(volume, *access, saving.carved, bytes, request);
  }
  if (decision.found != OrderFound::reassembled) {
    SaveOutcome outcome = fileSystem.save(volume, saving, output, entry, nullptr);
    // An order that came out the same as the one recovered is reported as found.
    outcome.reassembly = decision.found == OrderFound::asRecovered ? Reassembly::asFound : Reassembly::notReassembled;
    return outcome;
  }
  // The writer callback gets the wanted size and writes the decided clusters up to it.
  SaveOutcome outcome = saveEntryData(volume, saving, output, entry, nullptr, size, access->outputFacts(entry),
                                      [&](const ChunkDestination& to, std::uint64_t wanted) {
                                        return writeOrder(saving.writer, to, bytes, decision.clusters, wanted, clusterBytes);
                                      });
  outcome.reassembly = Reassembly::reassembled;
  return outcome;
}

SaveOutcome ReassemblingSaver::saveCarved(MountedVolume& volume, const FileSystem& fileSystem, const ChainAccess& access,
                                          const SavingContext& saving, std::optional<RecoveryOutput> output,
                                          ScanEntry& entry, std::u16string_view name) {
  const OrderCheck check = orderCheckFor(name);
  const std::uint64_t start = saving.carved.rawEntryStartSector(entry);
  const std::uint64_t first = sectorToCluster(volume, start);
  // Only a file that starts a cluster can have gone on at another.
  if (!check.endsItself || !isDataCluster(volume, access, first) || clusterToSector(volume, first) != start) {
    return fileSystem.save(volume, saving, output, entry, nullptr);
  }
  const std::uint32_t clusterBytes = volume.bytesPerCluster;
  // Its extent as carved is its first piece; where it ends, its format
  // says, within a few times that extent (where the carver stopped, at
  // another picture's end, it may have read past the gaps of a file much
  // larger) and the most a file searched whole may take.
  constexpr std::uint64_t carvedExtents = 8;
  // The bytes from the first cluster to the volume's last, the most a file starting there can
  // span.
  const std::uint64_t room = (volume.lastCluster - first + 1) * clusterBytes;
  const std::uint64_t most =
      std::min({limits_.checkedWhole, room, access.dataSize(entry) * carvedExtents + (std::uint64_t{1} << 20)});
  std::vector<std::uint64_t> carvedOrder(static_cast<std::size_t>(ceilDiv(most, clusterBytes)));
  // The clusters straight after the first are the candidate order, the layout the carver read.
  for (std::size_t i = 0; i < carvedOrder.size(); ++i) carvedOrder[i] = first + i;
  CachedClusters bytes(volume, access, entry);
  const ReassemblyRequest request{.firstCluster = first,
                                  .size = most,
                                  .sizeFromFormat = true,
                                  .clusterBytes = clusterBytes,
                                  .recoverOrder = std::move(carvedOrder),
                                  .check = check};
  const OrderDecision decision = orderOf(volume, access, saving.carved, bytes, request);
  if (decision.found != OrderFound::reassembled) {
    SaveOutcome outcome = fileSystem.save(volume, saving, output, entry, nullptr);
    outcome.reassembly = decision.found == OrderFound::asRecovered ? Reassembly::asFound : Reassembly::notReassembled;
    return outcome;
  }
  std::vector<std::byte> assembled;
  assembled.reserve(static_cast<std::size_t>(decision.size));
  for (const std::uint64_t cluster : decision.clusters) {
    const std::span<const std::uint8_t> data = bytes.cluster(cluster);
    // Each take is limited by what remains of decision.size, so the last cluster is cut where the
    // format ends.
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>({clusterBytes, decision.size - assembled.size(), data.size()}));
    const auto* from = reinterpret_cast<const std::byte*>(data.data());
    assembled.insert(assembled.end(), from, from + take);
  }
  SaveOutcome outcome = output ? saveMadeBytes(saving, *output, OutputFileFacts{}, assembled)
                               : SaveOutcome{.end = SaveEnd::complete, .bytesPassed = assembled.size()};
  outcome.reassembly = Reassembly::reassembled;
  return outcome;
}

VolumeEntries entriesUnder(std::vector<RecoveryItem> roots, FolderContents& folders) {
  // The callable owns `roots` and is mutable, since each call marks them again; `folders` is held
  // by reference and must outlive it.
  return [roots = std::move(roots), &folders](const EntryVisitor& visit) mutable {
    // Marking every root checked makes the walk go through all of them.
    for (RecoveryItem& root : roots) root.checked = true;
    walkCheckedEntries(roots, folders, [&](const WalkStep& step) {
      // Each entry is visited with its record and the last of its names; returning true keeps the
      // walk going.
      visit(step.record, step.names.back());
      return true;
    });
  };
}

}  // namespace orvicel
