// The attributes of a fixed-up FILE record. Every attribute is checked
// before it is handed out: it lies within the record's bytes in use, is at
// least 24 bytes long and 8-aligned (so a walk always moves on), and its
// name, resident value or run list lies within it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvicel {

inline constexpr std::uint32_t attributeStandardInformation = 0x10;
inline constexpr std::uint32_t attributeAttributeList = 0x20;
inline constexpr std::uint32_t attributeFileName = 0x30;
inline constexpr std::uint32_t attributeData = 0x80;
inline constexpr std::uint32_t attributeIndexRoot = 0x90;
inline constexpr std::uint32_t attributeIndexAllocation = 0xA0;
inline constexpr std::uint32_t attributeLoggedUtilityStream = 0x100;
inline constexpr std::uint32_t attributeEnd = 0xFFFFFFFF;

// A run list this far into its attribute belongs to no valid attribute.
inline constexpr std::uint16_t maxRunListOffset = 256;

inline constexpr std::uint8_t fileNameNamespaceDos = 2;

struct Attribute {
  std::span<const std::uint8_t> bytes;  // the whole attribute, header included
  std::uint32_t type = 0;
  bool resident = true;
  std::uint16_t instance = 0;
  std::span<const std::uint8_t> name;  // UTF-16LE units
  // Resident: the value.
  std::span<const std::uint8_t> value;
  // Non-resident: the run list, from its offset to the attribute's end.
  std::uint16_t runListOffset = 0;
  std::span<const std::uint8_t> runList;
  std::uint64_t lowestVcn = 0;
  std::uint64_t allocatedSize = 0;
  std::uint64_t dataSize = 0;
  std::uint64_t initializedSize = 0;
  std::uint8_t compressionUnitShift = 0;  // clusters per compression unit = 1 << shift; 0: not compressed

  bool named() const { return !name.empty(); }
  bool nameIs(std::u16string_view text) const;
};

// Walks the attributes of a record that begins with "FILE"; ends at the end
// marker, at the bytes in use, or at the first attribute that fails its
// checks (malformed() then tells).
class AttributeWalker {
 public:
  explicit AttributeWalker(std::span<const std::uint8_t> record);
  std::optional<Attribute> next();
  bool malformed() const { return malformed_; }

 private:
  std::span<const std::uint8_t> record_;
  std::size_t at_ = 0;
  std::size_t limit_ = 0;
  bool malformed_ = false;
};

// The attribute of a type: the first one, but for $DATA only the unnamed
// stream, and for $FILE_NAME the long name when a DOS name is followed by
// another $FILE_NAME.
std::optional<Attribute> findAttribute(std::span<const std::uint8_t> record, std::uint32_t type);

// findAttribute's choice, made while the attributes pass by in record order.
class AttributeChoice {
 public:
  explicit AttributeChoice(std::uint32_t type) : type_(type) {}
  void offer(const Attribute& attribute);
  bool decided() const { return decided_; }
  const std::optional<Attribute>& chosen() const { return chosen_; }

 private:
  std::uint32_t type_;
  std::optional<Attribute> chosen_;
  bool afterDosName_ = false;
  bool decided_ = false;
};

// What the record parser asks of a record, found in one walk.
struct RecordAttributes {
  std::optional<Attribute> standardInformation;
  std::optional<Attribute> fileName;
  std::optional<Attribute> indexAllocation;
  std::optional<Attribute> data;
  std::optional<Attribute> attributeList;
  bool efsStream = false;  // a $LOGGED_UTILITY_STREAM named "$EFS"
};
RecordAttributes collectRecordAttributes(std::span<const std::uint8_t> record);

// A $FILE_NAME value: its fields, or nothing when the name does not fit.
struct FileNameValue {
  std::uint64_t parentReference = 0;  // record number (48 bits) and sequence
  std::uint64_t changeTime = 0;       // MFT change time
  std::uint64_t realSize = 0;
  std::uint32_t flags = 0;
  std::uint8_t nameSpace = 0;
  std::span<const std::uint8_t> name;  // UTF-16LE units
};
std::optional<FileNameValue> readFileNameValue(std::span<const std::uint8_t> value);

}  // namespace orvicel
