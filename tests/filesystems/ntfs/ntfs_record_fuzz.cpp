// FILE records of any content: the parser, the attribute walk and the
// attribute-list walk must neither crash nor read outside the record, and
// what the parser accepts must keep its promises.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "disk/source_with_volume.h"
#include "filesystems/ntfs/attribute_list.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/mft_record.h"
#include "filesystems/ntfs/record_parser.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace {

// Traps rather than returns, so a broken promise stops the fuzzer with a crash it records.
void require(bool condition) {
  if (!condition) __builtin_trap();
}

// A volume on a source with nothing open: a non-resident attribute list
// is read through it and fails, as on an unreadable disk.
orvicel::MountedVolume& volume() {
  // Function-local statics build the volume once for all inputs; the lambda runs only on the first
  // call.
  static orvicel::SourceWithVolume disk;
  static orvicel::MountedVolume& v = disk.volume;
  static const bool ready = [] {
    v.mftRecordBytes = 1024;
    v.mftRecordSectors = 2;
    v.mftRecordsPerCluster = 4;
    v.bytesPerCluster = 4096;
    v.sectorsPerCluster = 8;
    // lastCluster bounds the first-LCN check below.
    v.lastCluster = 100000;
    v.allocationBitmapBytes = 4096;
    v.allocationBitmap = orvicel::platform::PageMemory::allocate(4096);
    // Half the bitmap gets a mixed bit pattern and half stays zero, so status computations meet
    // both set and clear bits.
    std::memset(v.allocationBitmap.data(), 0x5A, 2048);
    return true;
  }();
  (void)ready;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is cut or zero-padded to exactly 1024 bytes, the volume's record size.
  std::vector<std::uint8_t> record(1024, 0);
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());

  orvicel::MftRecordParser parser(volume(), nullptr);
  orvicel::ScanEntry entry;
  // Cluster 7 is given as the record's own cluster, which resident data reports as its first LCN;
  // no name store is passed.
  if (parser.parseMftRecord(record, entry, 7, false, nullptr) == 1) {
    require(entry.size.get() <= (std::uint64_t{1} << 44));
    require((orvicel::ntfsAttributes(entry) & orvicel::ntfsAttributeFolder) != 0 || entry.size.get() != 0);
    require(!parser.name().empty() && parser.name() != u".");
    require(orvicel::ntfsFirstLcn(entry) <= volume().lastCluster || orvicel::ntfsFirstLcn(entry) == 7);
  }

  // The walks read the fixed-up bytes, so a record whose fixups fail ends the run here.
  if (!orvicel::fixupsApplied(orvicel::applyFixups(record))) return 0;
  orvicel::AttributeWalker walker(record);
  int steps = 0;
  while (const auto attribute = walker.next()) {
    // The bound assumes each attribute takes at least 24 bytes, so a 1024-byte record yields at
    // most 1024 / 24 = 42.
    require(++steps <= 1024 / 24);
    require(attribute->bytes.data() >= record.data() && attribute->bytes.data() + attribute->bytes.size() <= record.data() + record.size());
    if (attribute->type == orvicel::attributeAttributeList && attribute->resident) {
      // With entries of at least 26 bytes, a value inside a 1024-byte record holds at most 1024 /
      // 26 = 39.
      orvicel::AttributeListWalker list(attribute->value, 8192);
      int entries = 0;
      while (list.next()) require(++entries <= 1024 / 26);
    }
  }
  // The parser's one-walk choice is findAttribute's.
  const auto collected = orvicel::collectRecordAttributes(record);
  // Pointers are compared, not contents, so both paths must pick the same occurrence of a type
  // when a record repeats it.
  const auto same = [&](std::uint32_t type, const std::optional<orvicel::Attribute>& chosen) {
    const auto found = orvicel::findAttribute(record, type);
    require(found.has_value() == chosen.has_value());
    require(!found || found->bytes.data() == chosen->bytes.data());
  };
  same(orvicel::attributeStandardInformation, collected.standardInformation);
  same(orvicel::attributeFileName, collected.fileName);
  same(orvicel::attributeIndexAllocation, collected.indexAllocation);
  same(orvicel::attributeData, collected.data);
  same(orvicel::attributeAttributeList, collected.attributeList);
  if (collected.fileName && collected.fileName->resident) (void)orvicel::readFileNameValue(collected.fileName->value);
  return 0;
}
