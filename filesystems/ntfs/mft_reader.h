// Reading clusters through a run list and MFT records through the $MFT's
// runs, on the mounted source. Every buffer is the caller's: nothing a call
// returns is overwritten by a later call.
#pragma once

#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"
#include "filesystems/store/dyn_list.h"

namespace orvicel {

// Told the first sector of every piece readRunClusters reads (the MFT
// pass's status line).
class RunReadStatus {
 public:
  virtual ~RunReadStatus() = default;
  virtual void readingSector(std::uint64_t sector) = 0;
};

struct RunReadResult {
  std::uint64_t clustersRead = 0;  // from the front of the buffer
  ReadOutcome result = ReadOutcome::unreadable;  // read only when every cluster asked for was read
};

// Reads `clusterCount` clusters from run position `firstPosition` on
// (positions as in mapVcnToLcn: sparse runs hold none) into the buffer,
// each piece that lies in one place on disk in one read. A short read —
// the runs end, a run leaves the volume, the buffer is too small or a
// sector read fails — is unreadable with the clusters read so far;
// deviceGone when the user ended a wait for the device.
RunReadResult readRunClusters(const MountedVolume& volume, std::span<const std::uint8_t> runList,
                              std::uint64_t firstPosition, std::span<std::uint8_t> buffer,
                              std::uint64_t clusterCount, RunReadStatus* status = nullptr);

// Reads MFT record `number` through the volume's $MFT runs into `record`
// (at least one record long) and applies its fixups. When the slot holds
// another record (its own number differs), a record of the wanted number
// kept in `extensionRecords` takes its place. False when the record cannot
// be read, is not a FILE record or its update-sequence array lies outside
// its first block; a torn record is given as its fixups leave it.
bool readMftRecord(const MountedVolume& volume, std::uint64_t number, std::span<std::uint8_t> record,
                   const DynList* extensionRecords);

// The MftExtensionRecordList: whole FILE records as read (before fixups),
// one record size each, kept because they carry no $STANDARD_INFORMATION.
bool keepExtensionRecord(DynList& records, std::span<const std::uint8_t> record);
// The first kept record whose own number is `number`; empty when none.
std::span<const std::uint8_t> findExtensionRecord(const DynList& records, std::uint32_t recordBytes,
                                                  std::uint64_t number);

}  // namespace orvicel
