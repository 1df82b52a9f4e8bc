// One file system as everything above filesystems/ sees it: how its
// volumes are opened, how a folder is listed, how an entry's bytes are
// read and saved, and the rules the views, the recovery's statistics and
// the session files follow for its entries. Code above filesystems/ asks
// the volume's object instead of asking which kind the volume is: the
// readers' table holds one per file system, the mount binds each volume to
// its own (fileSystemOf), and a test may hand a fake of its own wherever
// an object is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "disk/file_system_opener.h"
#include "disk/mounted_volume.h"
#include "filesystems/file_system/volume_bounds.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/range_reader.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/save_outcome.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/listing/display_filter.h"
#include "filesystems/listing/entry_deletion.h"
#include "filesystems/listing/folder_enumeration.h"
#include "filesystems/listing/folder_place.h"
#include "filesystems/listing/listing_rules.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

class DeepScanSide;
class FreeSpaceInspector;

// opener(), the reader the mount opens its volumes through, is what disk/
// knows of it.
class FileSystem : public VolumeFileSystem {
 public:

  // Opens the folder with its first record; null when there is nothing to
  // list (an unreadable folder, no record that passes the filter).
  virtual std::unique_ptr<FolderEnumeration> openFolder(const FolderSource& source, const FolderToList& folder,
                                                        const ListingFilter& filter) const = 0;

  // Saves the entry's data: with a recovery run's output into a new file,
  // else into a new buffer in *memory, else (search mode) to the context's
  // content matcher. Carved entries go to the context's CarvedFileData.
  virtual SaveOutcome save(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                           ScanEntry& entry, std::vector<std::byte>* memory) const = 0;

  // Copies the entry's bytes from `offset` on into `destination` and
  // returns how many are valid: fewer at the end of the data or before a
  // read that fails. Carved entries are read from their sectors on (where
  // `carved` says they start), whatever the file system. `work` holds the
  // reads when it takes a cluster.
  std::size_t readRange(MountedVolume& volume, CarvedFileData& carved, const ScanEntry& entry, std::uint64_t offset,
                        std::span<std::byte> destination, std::span<std::byte> work = {}) const {
    if (destination.empty()) return 0;
    if (entry.kind == entryKindCarved) return readCarvedRange(volume, carved, entry, offset, destination);
    return readEntryRange(volume, entry, offset, destination, work);
  }

  // How the clusters of its files are walked, for a file system that
  // chains them (FAT, exFAT); null for the others and a plain cluster
  // space. The reassembly of files whose chain is gone reads through it.
  virtual const ChainAccess* chainAccess() const { return nullptr; }

  // The size of the entry's data as this file system keeps it.
  virtual std::uint64_t dataSize(const ScanEntry& entry) const = 0;
  // Whether the entry's clusters hold its data encrypted (NTFS's EFS
  // files): readRange gives none of it, and only the system can make it
  // readable again, with the user's key.
  virtual bool keepsDataEncrypted(const ScanEntry& entry) const = 0;
  // How many pieces the entry's data lies in on the volume, as its
  // recovery reads it (0 for no data or data kept in its record); none
  // when that cannot be told. Carved entries are not asked: theirs lies
  // in one piece.
  virtual std::optional<std::uint64_t> fragmentCount(const MountedVolume& volume, const ScanEntry& entry) const = 0;
  // The largest size an entry's size field keeps (FAT's 32 bits): where a
  // size the user gives a listed entry for its recovery is bounded.
  virtual std::uint64_t largestEntrySize() const = 0;
  // The time (UTC ticks) a recovered file gets from its entry; none when
  // the entry keeps none.
  virtual std::optional<std::uint64_t> entryTime(const ScanEntry& entry) const = 0;

  // readRange for an entry of its own (not carved), into a destination
  // that is not empty.
  virtual std::size_t readEntryRange(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                     std::span<std::byte> destination, std::span<std::byte> work) const = 0;

  // How the views show its entries, name its folders and make the rows
  // they add themselves.
  virtual const ListingRules& listingRules() const = 0;

  // Whether the statistics' display filter counts the entry (its attribute
  // and status bytes mean different things on each file system).
  virtual bool passesDisplayFilter(const ScanEntry& entry, std::u16string_view name,
                                   const StatisticsFilter& filter) const = 0;
  // What the recovery's statistics count the entry as.
  virtual EntryDeletion deletionOf(const ScanEntry& entry) const = 0;

  // Where the volume's boot sector keeps its serial, which a session file
  // records to recognise the volume again; none when it keeps none.
  virtual std::optional<std::size_t> serialOffset(const MountedVolume& volume) const = 0;
  // Whether its folders are listed through the exploration's parent index
  // over records read from a table (NTFS's MFT): a session then counts
  // those records, and a loaded session has the index built again.
  virtual bool listsThroughParentIndex() const = 0;
  // Whether a record of one of its entries (not a carved one) that a
  // session brought back could have come from a scan of a volume of these
  // bounds: a first cluster inside it, a size its file system allows.
  virtual bool holdsSessionRecord(const ScanEntry& entry, const VolumeBounds& bounds) const = 0;
  // Whether a folder reference a session brought back can name a folder
  // of the volume explored now; a session saved over another volume, or
  // damaged, names references past these.
  virtual bool holdsSessionFolder(std::uint32_t reference, const FolderReferenceBounds& bounds) const = 0;

  // The reference its listings open the volume's root folder by.
  virtual std::uint32_t rootFolderReference(const MountedVolume& volume) const = 0;
  // The record its root folder is opened with, for a file system that
  // opens folders by their record; none when the reference says it all.
  virtual std::optional<ScanEntry> rootFolderRecord() const { return std::nullopt; }
  // Where the entry of a listed record lies, for a file system whose every
  // record is listed in one list folder (its folders listed through the
  // parent index): up its parents to the root, or Lost files where they
  // end before it. None where folders are reached by walking the tree
  // (the walk knows the way it took). Callers hold no list lock.
  virtual std::optional<FolderPlace> placeOfListedEntry(const FolderSource&, const ScanEntry&) const {
    return std::nullopt;
  }

  // Whether its listing judges deleted entries by the file ends the content
  // checkers confirm in the volume's allocation map, so that a checker
  // should mark them there.
  virtual bool readsConfirmedEnds() const = 0;
  // The cluster that bit 0 of its allocation bitmap stands for.
  virtual std::uint64_t firstBitmapCluster() const { return 0; }
  // The deep scan's inspector of its free space, made over what the scan
  // hands in; none when it has no deep scan.
  virtual std::unique_ptr<FreeSpaceInspector> makeFreeSpaceInspector(MountedVolume& volume, DeepScanSide& scan) const = 0;
};

// The file system the mount bound the volume to.
inline const FileSystem& fileSystemOf(const MountedVolume& volume) {
  // Every object of the readers' table is a FileSystem.
  return static_cast<const FileSystem&>(boundFileSystem(volume));
}

}  // namespace orvicel
