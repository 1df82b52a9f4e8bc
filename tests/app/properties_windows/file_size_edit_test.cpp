/*
 * Tests the size editor: the typed text is read as a whole number of a chosen unit and held to a
 * largest value, which comes from the file system for an ordinary entry or from the volume for a
 * carved one. The tests also check each file system's own bound, the text the editor opens with,
 * and that editing changes the size alone.
 */
#include "app/properties_windows/file_size_edit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "filesystems/store/scan_entry_codes.h"
#include "tests/support/listing_file_systems.h"
#include "tests/support/fake_file_system.h"

namespace orvicel {
namespace {

// The largest value of a 32-bit size field, one byte under 4 GiB.
constexpr std::uint64_t fatLargest = 0xFFFFFFFF;

TEST(EditedSize, IsAWholeNumberOfTheUnitWithinTheField) {
  struct Case {
    std::u16string_view text;
    SizeUnit unit;
    std::uint64_t largest;
    SizeEdit expected;
  };
  // All bits set: no bound beyond what 64 bits hold.
  const std::uint64_t any = ~std::uint64_t{0};
  // Leading zeros are taken and empty text reads as zero. Any sign, point or trailing space is not
  // a number. "4" GB is 4 << 30 = 4294967296, one over the FAT bound. 17179869184 GB is 2^34 << 30
  // = 2^64, one past the 64-bit range.
  const Case cases[] = {
      {u"3", SizeUnit::megabytes, any, {.size = 3145728}},
      // Exact, where single precision would have made 123456792.
      {u"123456789", SizeUnit::bytes, any, {.size = 123456789}},
      {u"", SizeUnit::kilobytes, any, {.size = 0}},
      {u"0004", SizeUnit::gigabytes, any, {.size = std::uint64_t{4} << 30}},
      {u"4294967295", SizeUnit::bytes, fatLargest, {.size = fatLargest}},
      {u"4294967296", SizeUnit::bytes, fatLargest, {.fault = SizeEditFault::tooLarge}},
      {u"4", SizeUnit::gigabytes, fatLargest, {.fault = SizeEditFault::tooLarge}},
      {u"18446744073709551615", SizeUnit::bytes, any, {.size = any}},
      {u"18446744073709551616", SizeUnit::bytes, any, {.fault = SizeEditFault::tooLarge}},
      {u"17179869184", SizeUnit::gigabytes, any, {.fault = SizeEditFault::tooLarge}},
      {u"99999999999999999999999", SizeUnit::bytes, any, {.fault = SizeEditFault::tooLarge}},
      {u"1.5", SizeUnit::megabytes, any, {.fault = SizeEditFault::notANumber}},
      {u"-1", SizeUnit::bytes, any, {.fault = SizeEditFault::notANumber}},
      {u"12 ", SizeUnit::bytes, any, {.fault = SizeEditFault::notANumber}},
      {u"99999999999999999999x", SizeUnit::bytes, any, {.fault = SizeEditFault::notANumber}},
  };
  // On a failure the message names the case by its text.
  for (const Case& c : cases) {
    const SizeEdit edit = parseEditedSize(c.text, c.unit, c.largest);
    EXPECT_EQ(edit.fault, c.expected.fault) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(edit.size, c.expected.size) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(EditedSize, IsBoundedByTheFileSystemOrACarvedFilesVolume) {
  test::FakeFileSystem fileSystem;
  ScanEntry file;
  // An ordinary entry takes the file system's bound and ignores the 1 MiB volume size.
  EXPECT_EQ(largestEditableSize(fileSystem, file, 1 << 20), fileSystem.largestEntrySize());
  ScanEntry carved;
  carved.kind = entryKindCarved;
  // A carved entry is held to the volume size passed in.
  EXPECT_EQ(largestEditableSize(fileSystem, carved, 1 << 20), 1u << 20);
}

TEST(EditedSize, EachFileSystemBoundsItsOwnSizeField) {
  EXPECT_EQ(test::fileSystemOfKind(FsKind::fat32).largestEntrySize(), fatLargest);
  EXPECT_EQ(test::fileSystemOfKind(FsKind::fat12).largestEntrySize(), fatLargest);
  EXPECT_EQ(test::fileSystemOfKind(FsKind::exfat).largestEntrySize(), ~std::uint64_t{0});
  EXPECT_EQ(test::fileSystemOfKind(FsKind::ntfs).largestEntrySize(), std::uint64_t{1} << 44);
}

TEST(EditedSize, OpensWithTheSizeARecoveryUsesAndChangesOnlyTheSize) {
  // FAT keeps the low 32 bits; a carved file or an NTFS one all 64.
  ScanEntry file;
  file.size.set(5000000000);
  file.firstCluster.set(77);
  // 5000000000 - 2^32 = 705032704.
  EXPECT_EQ(editedSizeText(test::fileSystemOfKind(FsKind::fat32), file), u"705032704");
  EXPECT_EQ(editedSizeText(test::fileSystemOfKind(FsKind::ntfs), file), u"5000000000");
  ScanEntry carved = file;
  carved.kind = entryKindCarved;
  EXPECT_EQ(editedSizeText(test::fileSystemOfKind(FsKind::fat32), carved), u"5000000000");
  const ScanEntry edited = withEditedSize(file, 12);
  EXPECT_EQ(edited.size.get(), 12u);
  ScanEntry expected = file;
  expected.size.set(12);
  // Comparing every byte shows that the first cluster and each other field are left as they were.
  EXPECT_EQ(std::memcmp(&edited, &expected, sizeof edited), 0);
}

}  // namespace
}  // namespace orvicel
