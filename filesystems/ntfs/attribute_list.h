// $ATTRIBUTE_LIST: where the attributes of a file that outgrew its record
// lie. Its value is read whole, resident or through all its runs, and its
// entries are walked within that value only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/attributes.h"

namespace orvicel {

inline constexpr std::size_t maxAttributeListBytes = 0x80000;

// The list's value into `value`: a resident value as it stands, a
// non-resident one read through its runs, never more than its data size
// nor maxAttributeListBytes. A read that ends early keeps the whole
// clusters it got. False when nothing could be read.
bool readAttributeList(const MountedVolume& volume, const Attribute& list, std::vector<std::uint8_t>& value);

struct AttributeListEntry {
  std::uint32_t type = 0;
  std::uint16_t length = 0;
  std::uint8_t nameLength = 0;
  std::uint64_t lowestVcn = 0;
  std::uint64_t record = 0;  // the record that holds the attribute (48 bits)
  std::uint16_t instance = 0;
};

// The unnamed piece of the entry's type that the entry names in the record
// holding it: the one that starts at the entry's lowest VCN, since one
// record may hold several pieces of an attribute.
std::optional<Attribute> findListedPiece(std::span<const std::uint8_t> record, const AttributeListEntry& entry);

// Walks the entries; ends at type 0 or 0xFFFFFFFF, at an entry shorter than
// its fixed part or longer than `maxEntryBytes`, and at the value's end.
class AttributeListWalker {
 public:
  AttributeListWalker(std::span<const std::uint8_t> value, std::size_t maxEntryBytes)
      : value_(value), maxEntryBytes_(maxEntryBytes) {}
  std::optional<AttributeListEntry> next();

 private:
  std::span<const std::uint8_t> value_;
  std::size_t maxEntryBytes_;
  std::size_t at_ = 0;
};

}  // namespace orvicel
