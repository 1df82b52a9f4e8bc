// One physical drive as the drive list, the read-error dialog, imaging and
// the scan session files know it. Stored raw in scan session files, so its
// layout is a file format: packed, little-endian, every offset fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/little_endian.h"
#include "disk/drives/drive_classification.h"
#include "disk/volume_record.h"

namespace orvicel {

struct PhysicalDiskRecord {
  LittleEndian<std::uint32_t> bytesPerSector;
  RecordText<128> name;  // in a session file of an image: the image's path
  LittleEndian<std::uint64_t> sectorCount;
  std::uint8_t zero1[8]{};
  LittleEndian<std::uint64_t> sizeBytes;
  LittleEndian<std::uint32_t> usb;
  LittleEndian<std::uint32_t> usbFlash;
  LittleEndian<std::uint32_t> flash;
  RecordText<256> displayText;  // "HDD1: name (size)"; empty for a drive of no size
  std::uint8_t zero2[1024]{};
  LittleEndian<std::uint32_t> zero3;
};

static_assert(sizeof(PhysicalDiskRecord) == 1836);
static_assert(offsetof(PhysicalDiskRecord, bytesPerSector) == 0);
static_assert(offsetof(PhysicalDiskRecord, name) == 4);
static_assert(offsetof(PhysicalDiskRecord, sectorCount) == 260);
static_assert(offsetof(PhysicalDiskRecord, zero1) == 268);
static_assert(offsetof(PhysicalDiskRecord, sizeBytes) == 276);
static_assert(offsetof(PhysicalDiskRecord, usb) == 284);
static_assert(offsetof(PhysicalDiskRecord, usbFlash) == 288);
static_assert(offsetof(PhysicalDiskRecord, flash) == 292);
static_assert(offsetof(PhysicalDiskRecord, displayText) == 296);
static_assert(offsetof(PhysicalDiskRecord, zero2) == 808);
static_assert(offsetof(PhysicalDiskRecord, zero3) == 1832);

// The record of drive `driveNumber` from what was learnt of it.
PhysicalDiskRecord makePhysicalDiskRecord(int driveNumber, std::u16string_view name, std::uint32_t bytesPerSector,
                                          const DriveSize& size, const DriveClass& kind);

// The flags a volume on the drive copies.
DriveClass driveClassOf(const PhysicalDiskRecord& record);

}  // namespace orvicel
