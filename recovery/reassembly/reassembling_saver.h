// The saver of Recover (DEFRAGMENTATION): a deleted or lost FAT or exFAT
// file whose chain is gone is saved in the order of clusters its format
// (or, for formats with nothing to check, the claims of the other entries
// found) confirms; a file whose order cannot be established is saved as
// Recover saves it, byte for byte, and said to be so. A carved file whose
// format ends itself (JPEG, PNG, Ogg, ZIP) and whose structure breaks off
// inside its carved extent is put back together the same way from its
// first cluster, up to where its format ends. Every other entry goes to
// its file system's saver unchanged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "filesystems/file_system/file_system.h"
#include "recovery/reassembly/claimed_clusters.h"
#include "recovery/reassembly/cluster_order_search.h"
#include "recovery/recovery.h"
#include "recovery/recovery_walk.h"

namespace orvicel {

class ReassemblingSaver final : public FileSaver {
 public:
  // `entries` lists what the exploration found; it is walked once, when
  // the first file needs the claims.
  explicit ReassemblingSaver(VolumeEntries entries, ReassemblyLimits limits = {})
      : entries_(std::move(entries)), limits_(limits) {}

  SaveOutcome save(MountedVolume& volume, const FileSystem& fileSystem, const SavingContext& saving,
                   std::optional<RecoveryOutput> output, ScanEntry& entry, std::u16string_view name) override;

 private:
  const ClaimedClusters& claims(const MountedVolume& volume, const ChainAccess& access, CarvedFileData& carved);
  // The order of the file the request names, around what the volume's
  // live files hold and what the other entries claim.
  OrderDecision orderOf(const MountedVolume& volume, const ChainAccess& access, CarvedFileData& carved, ClusterBytes& bytes,
                        const ReassemblyRequest& request);
  SaveOutcome saveCarved(MountedVolume& volume, const FileSystem& fileSystem, const ChainAccess& access,
                         const SavingContext& saving, std::optional<RecoveryOutput> output, ScanEntry& entry,
                         std::u16string_view name);

  VolumeEntries entries_;
  const ReassemblyLimits limits_;
  std::optional<ClaimedClusters> claims_;
  // A file found twice (a lost file listed in its folder and among the
  // rebuilt ones) is searched once: by its first cluster, its size,
  // whether its format gives the size, and its check.
  using DecisionKey = std::tuple<std::uint64_t, std::uint64_t, bool, std::uintptr_t>;
  std::map<DecisionKey, OrderDecision> decided_;
};

// Every entry under `roots` (a volume's root folder and its virtual
// folders, as rows of a work list), walked as a recovery walks them.
VolumeEntries entriesUnder(std::vector<RecoveryItem> roots, FolderContents& folders);

}  // namespace orvicel
