/*
 * Pins the byte layout of ScanEntry, whose scanEntrySize bytes hold little-endian fields at fixed
 * offsets. FAT and exFAT records use named fields, while NTFS and carved records reuse the same
 * bytes through accessor functions, so one value can span several named fields. Each test sets
 * fields and compares the raw bytes with an expected array. It also checks that a
 * default-constructed record is all zero even on dirty memory.
 */
#include <array>
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "filesystems/store/scan_entry.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

using Bytes = std::array<std::uint8_t, scanEntrySize>;

// Raw copy of the record, including bytes that no field name covers.
Bytes bytesOf(const ScanEntry& entry) {
  Bytes bytes;
  std::memcpy(bytes.data(), &entry, bytes.size());
  return bytes;
}

TEST(ScanEntryLayout, FatAndExfatFieldsLandOnTheirOffsets) {
  ScanEntry e;
  e.name.set(0x00100010);
  e.size.set(0x12345678);
  e.firstCluster.set(0x000A0005);
  e.slotOffset.set(0x40);
  e.folderId.set(0x33333333);
  e.deleted = 1;
  e.endVerified = 1;
  e.status = 55;
  e.lastAccessed.set(0x5A4B3C2D);
  e.kind = entryKindOverwritten;
  e.attribute = 0x20;
  e.parent.set(0x123);
  e.accessDate.set(0x5A21);
  e.allocated = 1;

  // Bytes not set above stay zero, so each setter writes only its own bytes.
  const Bytes expected = {
      0x10, 0x00, 0x10, 0x00,                          //  0 name
      0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00,  //  4 size
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 12 sector
      0x05, 0x00, 0x0A, 0x00,                          // 20 first cluster: low half, high half
      0x40, 0x00, 0x00, 0x00,                          // 24 slot offset
      0x33, 0x33, 0x33, 0x33,                          // 28 folder id
      0x01, 0x01, 0x00, 0x00,                          // 32 deleted, end verified
      55,                                              // 36 status
      0x2D, 0x3C, 0x4B, 0x5A,                          // 37 exFAT last accessed
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // 41
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 47
      0x00, 0x00, 0x00, 0x02, 0x20,                    // 55 borrowed, 56, 57, kind, attribute
      0x23, 0x01, 0x00, 0x00,                          // 60 parent
      0x21, 0x5A,                                      // 64 access date
      0x01, 0x00,                                      // 66 allocated, 67
  };
  EXPECT_EQ(bytesOf(e), expected);
}

// NTFS reuses FAT offsets: 20 holds the source offset, 24 the attributes, and the 8-byte first LCN
// at 28 spans the folder id and the flag bytes 32 to 35.
TEST(ScanEntryLayout, NtfsValuesSpanTheFatFields) {
  ScanEntry e;
  e.name.set(0x00200004);
  e.size.set(0x0102030405060708);
  e.sector.set(0x1122334455);
  // 3 × 68 = 204, stored as 0xCC at offset 20.
  setNtfsSourceOffset(e, 3 * scanEntrySize);
  // The combined value 0x10004020 is stored little-endian at 24.
  setNtfsAttributes(e, ntfsAttributeFolder | ntfsAttributeEncrypted | 0x20);
  setNtfsFirstLcn(e, 0xA1B2C3D4E5F60718);
  e.status = entryStatusExisting;
  setNtfsChangeTime(e, 0x01D9ABCDEF012345);
  e.resident = 1;
  e.dataSource = ntfsDataFromAttributeList;
  e.mftRecord.set(0x123456789ABC);
  e.borrowedName = 1;
  e.parentIsRoot = 1;
  e.attribute = attributeFolder;
  // The top 16 bits 0xFFFF are dropped; the low 32 bits go to 60 and bits 32 to 47 to 64, so it
  // reads back as 0xBEEF00000005.
  setNtfsParentRecord(e, 0xFFFFBEEF00000005);  // only 48 bits are kept

  const Bytes expected = {
      0x04, 0x00, 0x20, 0x00,                          //  0 name
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  //  4 size
      0x55, 0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x00,  // 12 FILE record sector
      0xCC, 0x00, 0x00, 0x00,                          // 20 offset of the source record
      0x20, 0x40, 0x00, 0x10,                          // 24 attributes
      0x18, 0x07, 0xF6, 0xE5, 0xD4, 0xC3, 0xB2, 0xA1,  // 28 first LCN
      0xC8,                                            // 36 status
      0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0xD9, 0x01,  // 37 change time
      0x01, 0x02,                                      // 45 resident, data source
      0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00,  // 47 record number
      0x01, 0x00, 0x01, 0x00, 0x10,                    // 55 borrowed, 56, parent is root, kind, attribute
      0x05, 0x00, 0x00, 0x00,                          // 60 parent, low 32 bits
      0xEF, 0xBE, 0x00, 0x00,                          // 64 parent, bits 32-47
  };
  EXPECT_EQ(bytesOf(e), expected);
  // The getters read back what the setters wrote across the split fields.
  EXPECT_EQ(ntfsFirstLcn(e), 0xA1B2C3D4E5F60718u);
  EXPECT_EQ(ntfsChangeTime(e), 0x01D9ABCDEF012345u);
  EXPECT_EQ(ntfsParentRecord(e), 0xBEEF00000005u);
  EXPECT_EQ(ntfsAttributes(e), ntfsAttributeFolder | ntfsAttributeEncrypted | 0x20);
  EXPECT_EQ(ntfsSourceOffset(e), 3 * scanEntrySize);
}

TEST(ScanEntryLayout, CarvedEntryKeepsNumberAndTypeApart) {
  ScanEntry e;
  e.name.set(generatedName);
  e.size.set(0x100000);
  e.sector.set(0x76543210);
  e.status = 0xFF;
  // The number goes to byte 37 and the type index to bytes 41 and 42, so they do not overlap.
  setCarvedFileNumber(e, 42);
  e.typeIndex.set(0x0107);
  e.borrowedName = 1;
  e.kind = entryKindCarved;

  // Starts all zero and sets only the bytes the record must change.
  Bytes expected{};
  expected[0] = 0x01;                       // generated name
  expected[6] = 0x10;                       // size 0x100000
  expected[12] = 0x10, expected[13] = 0x32, expected[14] = 0x54, expected[15] = 0x76;  // first sector
  expected[36] = 0xFF;                      // hit status
  expected[37] = 42;                        // number within its type
  expected[41] = 0x07, expected[42] = 0x01; // type index
  expected[55] = 1;                         // borrowed
  expected[58] = 1;                         // kind carved
  EXPECT_EQ(bytesOf(e), expected);
  EXPECT_EQ(carvedFileNumber(e), 42u);
}

TEST(ScanEntryLayout, ARecordMadeOnDirtyMemoryIsAllZero) {
  alignas(ScanEntry) unsigned char storage[sizeof(ScanEntry)];
  std::memset(storage, 0xCC, sizeof storage);
  // Default-initialisation on 0xCC-filled storage must still give all zeros, so the constructor
  // has to clear every byte, including those no field name sets.
  const ScanEntry* entry = new (storage) ScanEntry;  // default-initialised, as a local would be
  EXPECT_EQ(bytesOf(*entry), Bytes{});
}

}  // namespace
}  // namespace orvicel
