/*
 * Binds the exFAT pieces to the ExfatFileSystem interface: folder listing through exfatFindFirst
 * and a ClusterFolderEnumeration over exfatFindNext and exfatCloseDir in full-check mode, data
 * access through the shared exfatChainAccess, and times, display filtering and free-space
 * inspection through exFAT helpers. Saving, range reads and fragment counting all use the same
 * chain access, so they walk a file's clusters the same way.
 */
#include "filesystems/exfat/exfat_file_system.h"

#include "filesystems/exfat/exfat_file_data.h"
#include "filesystems/exfat/exfat_filter.h"
#include "filesystems/exfat/exfat_find.h"
#include "filesystems/exfat/exfat_free_space_inspector.h"
#include "filesystems/filedata/chain_fragments.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/entry_times.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/free_space/deep_scan_side.h"
#include "filesystems/listing/cluster_folder_enumeration.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

using ExfatEnumeration = ClusterFolderEnumeration<ExfatDirHandle, exfatFindNext, exfatCloseDir, exfatModeFullChecks>;

}  // namespace

std::unique_ptr<FolderEnumeration> ExfatFileSystem::openFolder(const FolderSource& source, const FolderToList& folder,
                                                               const ListingFilter& filter) const {
  // A virtual folder's row names a result list, not clusters on disk.
  const bool onDisk = folder.record && folder.record->kind != entryKindVirtualRow;
  // A record on disk names the folder by its clusters; a virtual row or a missing record leaves
  // the folder to be found by the listing's reference id.
  const ExfatFolderRef ref = onDisk ? exfatFolderOf(*folder.record) : exfatFolderById(folder.reference);
  ScanEntry first;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  // exfatFindFirst fills the first entry and the index, size and arrayBytes out-values, which the
  // enumeration takes over to continue from there.
  auto handle = exfatFindFirst(source.volume, source.checks, &source.lists, ref, first, exfatModeFullChecks, index,
                               size, arrayBytes, filter.flags, filter.mask);
  // Without a handle the folder could not be opened, and the caller gets no enumeration.
  if (!handle) return nullptr;
  return std::make_unique<ExfatEnumeration>(std::move(handle), ref.id, first, index, size, arrayBytes);
}

const ChainAccess* ExfatFileSystem::chainAccess() const { return &exfatChainAccess(); }

SaveOutcome ExfatFileSystem::save(MountedVolume& volume, const SavingContext& saving,
                                  std::optional<RecoveryOutput> output, ScanEntry& entry,
                                  std::vector<std::byte>* memory) const {
  // The chain access is passed by pointer here but by reference to the range reader and fragment
  // counter below; all three use the one shared instance.
  return saveChainFile(volume, &exfatChainAccess(), saving, output, entry, memory);
}

std::size_t ExfatFileSystem::readEntryRange(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                            std::span<std::byte> destination, std::span<std::byte> work) const {
  return readChainFileRangeInto(volume, exfatChainAccess(), entry, offset, destination, work);
}

std::optional<std::uint64_t> ExfatFileSystem::fragmentCount(const MountedVolume& volume, const ScanEntry& entry) const {
  return countChainFragments(volume, exfatChainAccess(), entry);
}

std::optional<std::uint64_t> ExfatFileSystem::entryTime(const ScanEntry& entry) const { return exfatEntryTime(entry); }

bool ExfatFileSystem::passesDisplayFilter(const ScanEntry& entry, std::u16string_view name,
                                   const StatisticsFilter& filter) const {
  return exfatEntryPassesFilter(entry, name, filter);
}

std::unique_ptr<FreeSpaceInspector> ExfatFileSystem::makeFreeSpaceInspector(MountedVolume& volume,
                                                                        DeepScanSide& scan) const {
  // The inspector receives the deep scan's result store and checks alongside the volume.
  return std::make_unique<ExfatFreeSpaceInspector>(volume, scan.results(), scan.checks());
}

}  // namespace orvicel
