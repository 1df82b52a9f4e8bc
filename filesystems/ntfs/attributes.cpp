/*
 * Parses the attributes of a FILE record into bounds-checked views and picks out the attributes
 * the record parser needs. AttributeWalker steps through the attributes in place and passes each
 * to viewAttribute, which checks its name, value or run-list offsets; a failed check stops the
 * walk for good. AttributeChoice decides, per type, which attribute to keep as they pass.
 * findAttribute stops once its choice is decided, while collectRecordAttributes feeds one walk to
 * five choices. readFileNameValue decodes a $FILE_NAME value.
 */
#include "filesystems/ntfs/attributes.h"

#include <algorithm>

#include "core/activity_table.h"
#include "filesystems/ntfs/mft_record.h"

namespace orvicel {
namespace {

constexpr std::size_t minAttributeBytes = 24;
constexpr std::size_t shortestRecordHeader = 42;  // NTFS 3.0; 3.1 adds the record number
constexpr std::size_t nonResidentHeaderBytes = 64;
constexpr std::size_t fileNameFixedBytes = 66;

// Checks one attribute's inner offsets and builds its view.
std::optional<Attribute> viewAttribute(std::span<const std::uint8_t> bytes) {
  Attribute a;
  a.bytes = bytes;
  a.type = fieldAt<std::uint32_t>(bytes, 0);
  // Byte 8 is zero for a resident attribute; the name length in units sits at 9 and its offset at
  // 10.
  a.resident = bytes[8] == 0;
  a.instance = fieldAt<std::uint16_t>(bytes, 14);
  const std::size_t nameUnits = bytes[9];
  const std::size_t nameOffset = fieldAt<std::uint16_t>(bytes, 10);
  if (nameUnits != 0) {
    // Compares against half the remaining bytes; 10 bytes after the offset fit at most 5 units.
    if (nameOffset > bytes.size() || (bytes.size() - nameOffset) / 2 < nameUnits) return std::nullopt;
    a.name = bytes.subspan(nameOffset, 2 * nameUnits);
  }
  if (a.resident) {
    const std::size_t valueLength = fieldAt<std::uint32_t>(bytes, 16);
    const std::size_t valueOffset = fieldAt<std::uint16_t>(bytes, 20);
    if (valueOffset > bytes.size() || bytes.size() - valueOffset < valueLength) return std::nullopt;
    a.value = bytes.subspan(valueOffset, valueLength);
    return a;
  }
  a.runListOffset = fieldAt<std::uint16_t>(bytes, 32);
  if (bytes.size() < nonResidentHeaderBytes || a.runListOffset < nonResidentHeaderBytes ||
      a.runListOffset > bytes.size()) {
    return std::nullopt;
  }
  a.runList = bytes.subspan(a.runListOffset);
  a.lowestVcn = fieldAt<std::uint64_t>(bytes, 16);
  // The shift is clamped to 255 so it fits the 8-bit field.
  a.compressionUnitShift = static_cast<std::uint8_t>(std::min<std::uint16_t>(fieldAt<std::uint16_t>(bytes, 34), 255));
  a.allocatedSize = fieldAt<std::uint64_t>(bytes, 40);
  a.dataSize = fieldAt<std::uint64_t>(bytes, 48);
  a.initializedSize = fieldAt<std::uint64_t>(bytes, 56);
  return a;
}

}  // namespace

bool Attribute::nameIs(std::u16string_view text) const {
  if (name.size() != 2 * text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (fieldAt<std::uint16_t>(name, 2 * i) != text[i]) return false;
  }
  return true;
}

AttributeWalker::AttributeWalker(std::span<const std::uint8_t> record) : record_(record) {
  if (!hasFileSignature(record)) return;
  // The walk stops at the bytes-in-use value at offset 24, and never goes past the buffer. The
  // first attribute's offset at 20 must reach the shortest header, or the record is malformed.
  // Without the FILE signature, limit_ stays 0 and nothing is yielded.
  limit_ = std::min<std::size_t>(fieldAt<std::uint32_t>(record, 24), record.size());
  at_ = fieldAt<std::uint16_t>(record, 20);
  malformed_ = at_ < shortestRecordHeader;
}

std::optional<Attribute> AttributeWalker::next() {
  // Room for the type and the length; the end marker needs only its type.
  if (malformed_ || at_ >= limit_ || limit_ - at_ < 4) return std::nullopt;
  const std::uint32_t type = fieldAt<std::uint32_t>(record_, at_);
  if (type == attributeEnd || type == 0) {
    at_ = limit_;
    return std::nullopt;
  }
  const std::size_t length = fieldAt<std::uint32_t>(record_, at_ + 4);
  // With 8-aligned offsets and lengths of at least 24, every step moves forward; once malformed_
  // is set, every later call returns nothing.
  if (at_ % 8 != 0 || length < minAttributeBytes || length % 8 != 0 || length > limit_ - at_) {
    malformed_ = true;
    return std::nullopt;
  }
  auto attribute = viewAttribute(record_.subspan(at_, length));
  if (!attribute) {
    malformed_ = true;
    return std::nullopt;
  }
  at_ += length;
  return attribute;
}

void AttributeChoice::offer(const Attribute& attribute) {
  if (decided_) return;
  // A DOS-namespace name was kept last time, so the very next attribute decides. Another
  // $FILE_NAME replaces it, so DOS then Win32 gives the Win32 name; anything else keeps the DOS
  // name.
  if (afterDosName_) {
    if (attribute.type == attributeFileName) chosen_ = attribute;
    decided_ = true;
    return;
  }
  if (attribute.type != type_ || (type_ == attributeData && attribute.named())) return;
  chosen_ = attribute;
  // Byte 65 of a $FILE_NAME value is its namespace; only a resident value long enough to hold that
  // byte can put off the decision.
  afterDosName_ = type_ == attributeFileName && attribute.resident && attribute.value.size() > 65 &&
                  attribute.value[65] == fileNameNamespaceDos;
  decided_ = !afterDosName_;
}

std::optional<Attribute> findAttribute(std::span<const std::uint8_t> record, std::uint32_t type) {
  const ActivityScope activity{ActivityId::findAttribute};
  AttributeWalker walker(record);
  AttributeChoice choice(type);
  while (!choice.decided()) {
    const auto attribute = walker.next();
    if (!attribute) break;
    choice.offer(*attribute);
  }
  return choice.chosen();
}

RecordAttributes collectRecordAttributes(std::span<const std::uint8_t> record) {
  const ActivityScope activity{ActivityId::findAttribute};
  AttributeChoice standard(attributeStandardInformation);
  AttributeChoice fileName(attributeFileName);
  AttributeChoice index(attributeIndexAllocation);
  AttributeChoice data(attributeData);
  AttributeChoice list(attributeAttributeList);
  RecordAttributes found;
  AttributeWalker walker(record);
  while (const auto attribute = walker.next()) {
    // Every attribute goes to all five choices and the walk never stops early, because each choice
    // decides on its own.
    for (AttributeChoice* choice : {&standard, &fileName, &index, &data, &list}) choice->offer(*attribute);
    if (attribute->type == attributeLoggedUtilityStream && attribute->nameIs(u"$EFS")) found.efsStream = true;
  }
  found.standardInformation = standard.chosen();
  found.fileName = fileName.chosen();
  found.indexAllocation = index.chosen();
  found.data = data.chosen();
  found.attributeList = list.chosen();
  return found;
}

std::optional<FileNameValue> readFileNameValue(std::span<const std::uint8_t> value) {
  if (value.size() < fileNameFixedBytes) return std::nullopt;
  const std::size_t units = value[64];
  // The name's units must fit after the 66-byte fixed part; a 76-byte value holds at most 5 units.
  if ((value.size() - fileNameFixedBytes) / 2 < units) return std::nullopt;
  FileNameValue name;
  name.parentReference = fieldAt<std::uint64_t>(value, 0);
  name.changeTime = fieldAt<std::uint64_t>(value, 24);
  name.realSize = fieldAt<std::uint64_t>(value, 48);
  name.flags = fieldAt<std::uint32_t>(value, 56);
  name.nameSpace = value[65];
  name.name = value.subspan(fileNameFixedBytes, 2 * units);
  return name;
}

}  // namespace orvicel
