/*
 * Builds the display strings of the properties dialogs from plain values: sizes with unit and
 * grouped byte count, file, application and folder types, locations, attribute boxes, fragment
 * counts and dates. Numbers are written through small helpers that fill zeroed fixed buffers with
 * TextWriter, and language texts come from uiStrings.
 */
#include "app/properties_windows/property_texts.h"

#include <array>

#include "app/language/ui_string_table.h"
#include "core/number_text.h"
#include "core/path_names.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

std::u16string decimal(std::uint64_t value) {
  // The buffer starts zeroed, so the string constructor stops where appendDecimal stopped writing.
  std::array<char16_t, 24> buffer{};
  TextWriter out(buffer);
  appendDecimal(out, static_cast<std::int64_t>(value));
  return std::u16string(buffer.data());
}

std::u16string paddedDecimal(unsigned value, int digits) {
  std::array<char16_t, 16> buffer{};
  TextWriter out(buffer);
  appendDecimal(out, value, digits);
  return std::u16string(buffer.data());
}

std::u16string grouped(std::uint64_t value) {
  std::array<char16_t, 32> buffer{};
  TextWriter out(buffer);
  appendGroupedDecimal(out, value);
  return std::u16string(buffer.data());
}

// Only ASCII a to z are raised, so "jpg" gives "JPG" and other letters stay as they are.
std::u16string upperAscii(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return upper;
}

}  // namespace

std::u16string propertySizeText(std::uint64_t bytes) {
  struct Unit {
    int shift;
    std::u16string_view name;
  };
  // Largest unit first, so the loop takes the biggest unit the size reaches; B is the fallback,
  // and it is also used for 0.
  constexpr std::array<Unit, 4> units{{{30, u"GB"}, {20, u"MB"}, {10, u"KB"}, {0, u"B"}}};
  Unit unit = units.back();
  for (const Unit& candidate : units) {
    if (bytes >= (std::uint64_t{1} << candidate.shift)) {
      unit = candidate;
      break;
    }
  }
  // The shift truncates: 1,048,575 bytes is below 2^20 but at least 1,024, so the unit is KB and
  // 1,048,575 >> 10 shows 1023.
  return decimal(bytes >> unit.shift) + u" " + std::u16string(unit.name) + u" (bytes: " + grouped(bytes) + u")";
}

std::u16string fileTypeText(std::u16string_view name, const std::optional<std::u16string>& registeredType) {
  const std::optional<std::u16string_view> extension = findExtension(name);
  // No extension, or an empty one, gives the plain "File" text with no bracket.
  if (!extension || extension->empty()) return u"File";
  // An empty registered type name is treated like none and falls back to the upper-cased
  // extension.
  std::u16string text =
      registeredType && !registeredType->empty() ? *registeredType : upperAscii(*extension) + u" File";
  text += u" (.";
  text += *extension;
  text += u')';
  return text;
}

std::u16string applicationText(const std::optional<std::u16string>& description, std::u16string_view programPath) {
  if (description && !description->empty()) return *description;
  // Either separator counts: "C:\\Tools\\view.exe" gives "view", and a name without a dot is kept
  // whole because find returns npos.
  const std::size_t slash = programPath.find_last_of(u"\\/");
  std::u16string_view file = slash == std::u16string_view::npos ? programPath : programPath.substr(slash + 1);
  file = file.substr(0, file.find(u'.'));
  if (!file.empty()) return std::u16string(file);
  // Reached when the path ends in a separator or the file name starts with a dot.
  return uiStrings.szUndefinedApplication.data();
}

std::u16string folderTypeText(std::optional<VirtualFolderId> rowFolder) {
  if (!rowFolder) return uiStrings.szFileFolder.data();
  switch (*rowFolder) {
    case VirtualFolderId::lostFiles: return uiStrings.szVirtualFolderLostFiles.data();
    case VirtualFolderId::rawFiles:
    case VirtualFolderId::rawFilesOfExtension: return uiStrings.szVirtualFolderRAW.data();
    case VirtualFolderId::rebuild: return uiStrings.szVirtualFolderRebuild.data();
  }
  // Reached only for a value outside the cases listed.
  return uiStrings.szFileFolder.data();
}

std::u16string locationText(const RowPlace& place) {
  // A virtual folder's own row takes precedence over what the list shows.
  if (place.virtualFolderRow) return std::u16string(place.volumeText);
  if (place.listedFolder) {
    switch (*place.listedFolder) {
      case VirtualFolderId::lostFiles: return uiStrings.szLostFiles.data();
      case VirtualFolderId::rawFiles:
      case VirtualFolderId::rawFilesOfExtension: return uiStrings.szRAWFiles.data();
      case VirtualFolderId::rebuild: return uiStrings.szRebuild.data();
    }
  }
  return std::u16string(place.listedPath);
}

AttributeBoxes attributeBoxes(const ScanEntry& record, const ListingRules& rules) {
  // Only the file system whose entries can be compressed and encrypted
  // keeps its attributes in a word of its own.
  const bool word = rules.filtersEncryptedCompressedAndMetafiles();
  // NTFS records read the attribute word through ntfsAttributes, and other file systems use the
  // record's attribute field; the same three low masks give read-only, hidden and system in both
  // cases.
  const std::uint32_t bits = word ? ntfsAttributes(record) : record.attribute;
  return {.readOnly = (bits & 0x1) != 0,
          .hidden = (bits & 0x2) != 0,
          .system = (bits & 0x4) != 0,
          .compressed = word && (bits & ntfsAttributeCompressed) != 0,
          .encrypted = word && (bits & ntfsAttributeEncrypted) != 0};
}

std::u16string fragmentsText(std::optional<std::uint64_t> fragments) {
  return fragments ? decimal(*fragments) : u"???";
}

MonthNames languageMonthNames() {
  return {uiStrings.szMonth1.data(), uiStrings.szMonth2.data(),  uiStrings.szMonth3.data(),
          uiStrings.szMonth4.data(), uiStrings.szMonth5.data(),  uiStrings.szMonth6.data(),
          uiStrings.szMonth7.data(), uiStrings.szMonth8.data(),  uiStrings.szMonth9.data(),
          uiStrings.szMonth10.data(), uiStrings.szMonth11.data(), uiStrings.szMonth12.data()};
}

std::u16string propertyDateText(const std::optional<ShownDate>& date, const MonthNames& months) {
  if (!date) return {};
  const platform::DateTime& time = date->time;
  // Only the ranges are checked, not the month's length, so 31 February still formats; the month
  // check keeps months[time.month - 1] inside the array.
  if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31) return {};
  std::u16string text = decimal(time.year) + u" " + months[time.month - 1u] + u" ";
  if (date->withTime) {
    text += decimal(time.day) + u", " + paddedDecimal(time.hour, 2) + u":" + paddedDecimal(time.minute, 2) + u":" +
            paddedDecimal(time.second, 2);
  } else {
    // A date alone pads the day to two digits; with a time the day is unpadded, while hours,
    // minutes and seconds are padded.
    text += paddedDecimal(time.day, 2);
  }
  return text + u" " + (date->utc ? uiStrings.szUtcTime.data() : uiStrings.szLocalTime.data());
}

}  // namespace orvicel
