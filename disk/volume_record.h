// One volume as the drive list, the partition search, imaging and the
// session files know it. The record is stored raw in partition and scan
// session files, so its layout is a file format: packed, little-endian,
// every offset fixed (checked below), texts as UTF-16 units ending at the
// first zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/little_endian.h"
#include "disk/fs_kind.h"

namespace orvicel {

// A fixed UTF-16 text field of `Units` units; a text that does not fit is
// cut, and the last unit is always zero.
template <std::size_t Units>
class RecordText {
 public:
  std::u16string get() const {
    std::u16string text;
    for (const LittleEndian<std::uint16_t>& unit : units_) {
      if (unit.get() == 0) break;
      text.push_back(static_cast<char16_t>(unit.get()));
    }
    return text;
  }
  void set(std::u16string_view text) {
    std::size_t i = 0;
    for (; i < text.size() && i + 1 < Units; ++i) units_[i].set(text[i]);
    for (; i < Units; ++i) units_[i].set(0);
  }
  static constexpr std::size_t capacity() { return Units - 1; }
  // Whether the field ends with its zero unit, as every field written by
  // set() does; a field read from a damaged file may not.
  bool terminated() const { return units_[Units - 1].get() == 0; }

 private:
  LittleEndian<std::uint16_t> units_[Units];
};

// The SYSTEMTIME layout: year, month, day of week, day, hour, minute,
// second, milliseconds.
struct RecordTime {
  LittleEndian<std::uint16_t> parts[8];
};

// The start and end of a partition in cylinder-head-sector form, as an MBR
// entry stores them.
struct RecordChs {
  LittleEndian<std::uint16_t> startCylinder;
  std::uint8_t startHead = 0;
  std::uint8_t startSector = 0;
  LittleEndian<std::uint16_t> endCylinder;
  std::uint8_t endHead = 0;
  std::uint8_t endSector = 0;
};

inline constexpr char noDriveLetter = '$';

struct VolumeRecord {
  LittleEndian<std::uint32_t> diskIndex;  // physical drive number; -1 (all ones) for a letter or an image
  LittleEndian<std::uint64_t> startSector;
  LittleEndian<std::uint64_t> sectorCount;
  RecordChs chs;
  std::uint8_t mbrType = 0;  // 0 without an MBR entry
  std::uint8_t zero1[4]{};
  RecordText<32> fileSystemName;
  RecordText<128> displayLabel;  // the label with " (x:)" when it has a letter
  RecordText<128> foundLabel;    // the label as the volume holds it
  LittleEndian<std::uint32_t> serial;
  char driveLetter = noDriveLetter;
  LittleEndian<std::uint64_t> freeBytesBits;  // an IEEE double
  LittleEndian<std::uint32_t> wholeDisk;
  LittleEndian<std::uint32_t> backupUsed;  // a backup boot sector, or a probe of a disk's usual starts
  LittleEndian<std::uint32_t> behindLastPartition;
  std::uint8_t fittingType = 0;  // the MBR type that fits the file system found
  LittleEndian<std::uint32_t> bootDiffersFromBackup;
  LittleEndian<std::uint32_t> damaged;  // failed the partition search's structure check
  RecordTime foundAt;
  LittleEndian<std::uint32_t> bytesPerSector;
  LittleEndian<std::uint32_t> mountedKind;  // FsKind of the last mount
  LittleEndian<std::uint32_t> physicalPosition;  // start counts from the disk, not the explored volume
  LittleEndian<std::uint32_t> foundThroughMft;
  LittleEndian<std::uint32_t> usb;
  LittleEndian<std::uint32_t> usbFlash;
  LittleEndian<std::uint32_t> flash;
  LittleEndian<std::uint32_t> opticalDrive;
  RecordText<260> imagePath;
  std::uint8_t zero2[504]{};

  double freeBytes() const;
  void setFreeBytes(double bytes);
};

static_assert(sizeof(VolumeRecord) == 1715);
static_assert(offsetof(VolumeRecord, diskIndex) == 0);
static_assert(offsetof(VolumeRecord, startSector) == 4);
static_assert(offsetof(VolumeRecord, sectorCount) == 12);
static_assert(offsetof(VolumeRecord, chs) == 20);
static_assert(offsetof(VolumeRecord, chs) + offsetof(RecordChs, startHead) == 22);
static_assert(offsetof(VolumeRecord, chs) + offsetof(RecordChs, startSector) == 23);
static_assert(offsetof(VolumeRecord, chs) + offsetof(RecordChs, endCylinder) == 24);
static_assert(offsetof(VolumeRecord, chs) + offsetof(RecordChs, endHead) == 26);
static_assert(offsetof(VolumeRecord, chs) + offsetof(RecordChs, endSector) == 27);
static_assert(offsetof(VolumeRecord, mbrType) == 28);
static_assert(offsetof(VolumeRecord, zero1) == 29);
static_assert(offsetof(VolumeRecord, fileSystemName) == 33);
static_assert(offsetof(VolumeRecord, displayLabel) == 97);
static_assert(offsetof(VolumeRecord, foundLabel) == 353);
static_assert(offsetof(VolumeRecord, serial) == 609);
static_assert(offsetof(VolumeRecord, driveLetter) == 613);
static_assert(offsetof(VolumeRecord, freeBytesBits) == 614);
static_assert(offsetof(VolumeRecord, wholeDisk) == 622);
static_assert(offsetof(VolumeRecord, backupUsed) == 626);
static_assert(offsetof(VolumeRecord, behindLastPartition) == 630);
static_assert(offsetof(VolumeRecord, fittingType) == 634);
static_assert(offsetof(VolumeRecord, bootDiffersFromBackup) == 635);
static_assert(offsetof(VolumeRecord, damaged) == 639);
static_assert(offsetof(VolumeRecord, foundAt) == 643);
static_assert(offsetof(VolumeRecord, bytesPerSector) == 659);
static_assert(offsetof(VolumeRecord, mountedKind) == 663);
static_assert(offsetof(VolumeRecord, physicalPosition) == 667);
static_assert(offsetof(VolumeRecord, foundThroughMft) == 671);
static_assert(offsetof(VolumeRecord, usb) == 675);
static_assert(offsetof(VolumeRecord, usbFlash) == 679);
static_assert(offsetof(VolumeRecord, flash) == 683);
static_assert(offsetof(VolumeRecord, opticalDrive) == 687);
static_assert(offsetof(VolumeRecord, imagePath) == 691);
static_assert(offsetof(VolumeRecord, zero2) == 1211);

// Gives the record the drive letter Windows shows it under: the display
// label becomes "LABEL (E:)", or "(E:)" for a volume without a label
// ("NO NAME"). A long label is cut so that the letter always fits.
void attachDriveLetter(VolumeRecord& record, char letter, double freeBytes);

}  // namespace orvicel
