#include "filesystems/recognition/volume_enumeration.h"

#include "disk/partitions/partition_layout.h"

namespace orvicel {

void markVolumeOrigin(VolumeRecord& record, const DriveClass& drive, std::u16string_view imagePath) {
  record.usb.set(drive.usb ? 1 : 0);
  record.usbFlash.set(drive.usbFlash ? 1 : 0);
  record.flash.set(drive.flash ? 1 : 0);
  record.imagePath.set(imagePath);
}

DiskVolumes enumeratePartitions(VolumeProbe& probe, const DriveClass& drive, std::u16string_view imagePath,
                                std::size_t room) {
  const PartitionLayout layout = readPartitionLayout(probe.disk);
  DiskVolumes found;
  found.hasExtended = layout.hasExtended;
  std::vector<ProbeRequest> requests;
  for (const PartitionSlot& slot : layout.slots)
    requests.push_back(ProbeRequest{slot.start, slot.mbrEntry, slot.gptEntry, std::nullopt});
  // A disk formatted without a table: its sector 0 is a boot sector (whose
  // code bytes may or may not pass for partition entries).
  if (requests.empty()) requests.push_back(ProbeRequest{});
  for (const ProbeRequest& request : requests) {
    if (found.volumes.size() >= room) break;
    VolumeRecord record;
    if (!probeVolume(probe, request, record)) continue;
    markVolumeOrigin(record, drive, imagePath);
    found.volumes.push_back(record);
  }
  return found;
}

}  // namespace orvicel
