/*
 * Fills the fixed-layout record from a drive's name, size, sector size and class, and reads the
 * class back out of it. Each flag is stored as a 32-bit 0 or 1, and any nonzero value reads back
 * as true.
 */
#include "disk/drives/physical_disk_record.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/number_text.h"

namespace orvicel {

PhysicalDiskRecord makePhysicalDiskRecord(int driveNumber, std::u16string_view name, std::uint32_t bytesPerSector,
                                          const DriveSize& size, const DriveClass& kind) {
  PhysicalDiskRecord record;
  record.bytesPerSector.set(bytesPerSector);
  record.name.set(name);
  record.sectorCount.set(size.sectors);
  record.sizeBytes.set(size.bytes);
  record.usb.set(kind.usb ? 1 : 0);
  record.usbFlash.set(kind.usbFlash ? 1 : 0);
  record.flash.set(kind.flash ? 1 : 0);
  // The display text, such as "HDD2: name (size)", is written only for a drive of nonzero size;
  // otherwise it stays empty.
  if (size.bytes != 0) {
    std::array<char16_t, 32> sizeText{};
    const std::size_t length = std::min(formatByteSize(static_cast<double>(size.bytes), sizeText), sizeText.size());
    const std::string number = std::to_string(driveNumber);
    record.displayText.set(u"HDD" + std::u16string(number.begin(), number.end()) + u": " + std::u16string(name) +
                           u" (" + std::u16string(sizeText.data(), length) + u")");
  }
  return record;
}

DriveClass driveClassOf(const PhysicalDiskRecord& record) {
  return DriveClass{record.usb.get() != 0, record.usbFlash.get() != 0, record.flash.get() != 0};
}

}  // namespace orvicel
