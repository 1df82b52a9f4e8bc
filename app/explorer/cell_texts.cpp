/*
 * Formats the explorer list's cells from a Listing row's ScanEntry. cellText dispatches by column
 * to the helpers, which return an empty string where the column shows nothing. appendNumber writes
 * decimal digits with zero padding and is shared by sizes, dates and record numbers.
 * ratingStarIndex maps an entry's status to a picture in the star strip instead of text.
 */
#include "app/explorer/cell_texts.h"

#include <algorithm>
#include <charconv>

#include "core/case_tables.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

namespace {

void appendNumber(std::u16string& out, std::uint64_t value, int minDigits = 1) {
  // 24 chars hold the 20 digits of the largest 64-bit value.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Pads on the left only. The value 7 with minDigits 2 gives "07", and longer numbers are never
  // cut.
  for (auto width = static_cast<int>(end - digits); width < minDigits; ++width) out.push_back(u'0');
  for (const char* c = digits; c != end; ++c) out.push_back(static_cast<char16_t>(*c));
}

bool isCarved(const ScanEntry& record) { return record.kind == entryKindCarved; }
// Every kind numbered at or above entryKindDotRecord counts as standing for a folder.
bool standsForFolder(const ScanEntry& record) { return record.kind >= entryKindDotRecord; }

// "2024-03-15", and " 14:05" with the time.
std::u16string dateText(const platform::DateTime& time, bool withTime) {
  std::u16string text;
  appendNumber(text, time.year);
  text.push_back(u'-');
  appendNumber(text, time.month, 2);
  text.push_back(u'-');
  appendNumber(text, time.day, 2);
  if (withTime) {
    text.push_back(u' ');
    appendNumber(text, time.hour, 2);
    text.push_back(u':');
    appendNumber(text, time.minute, 2);
  }
  return text;
}

std::u16string rowDateText(const ScanEntry& record, const ListingRules& rules) {
  // Carved and folder-standing rows show no date.
  if (isCarved(record) || standsForFolder(record)) return {};
  const std::optional<ShownDate> date = rules.shownDate(record);
  // Zeros where a date belongs (a folder the deep scan found has none)
  // name no day; "1980-00-00" would pass them off as one.
  if (!date || date->time.month == 0 || date->time.day == 0) return {};
  return dateText(date->time, date->withTime);
}

std::u16string typeText(const ScanEntry& record, std::u16string_view name) {
  if (isFolder(record) || standsForFolder(record)) return {};
  // Takes the text after the last dot: "a.tar.gz" gives "GZ", ".cfg" gives "CFG", "name." gives an
  // empty string, and a name with no dot gives none.
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  std::u16string extension(name.substr(dot + 1));
  const auto& upper = caseTables().upperUnit;
  // Converted one UTF-16 unit at a time through the upper-case table.
  for (char16_t& c : extension) c = upper[c];
  return extension;
}

}  // namespace

std::u16string sizeText(std::uint64_t bytes) {
  static constexpr struct {
    unsigned shift;
    const char16_t* unit;
  } units[] = {{30, u"GB"}, {20, u"MB"}, {10, u"KB"}};
  std::u16string text;
  for (const auto& unit : units) {
    // Units are tried from the largest down, and the first shift that leaves a non-zero value
    // wins. 5,368,709,120 bytes >> 30 is 5, giving "5 GB".
    if (bytes >> unit.shift != 0) {
      appendNumber(text, bytes >> unit.shift);
      text.push_back(u' ');
      text.append(unit.unit);
      return text;
    }
  }
  // Reached only for sizes below 1024 bytes.
  appendNumber(text, bytes);
  text.append(u" B");
  return text;
}

std::u16string cellText(const Listing& listing, std::size_t row, ListColumn column) {
  const ScanEntry& record = listing.record(row);
  switch (column) {
    case ListColumn::name:
      return std::u16string(listing.name(row));
    case ListColumn::size:
      if (isFolder(record) || standsForFolder(record)) return {};
      return sizeText(record.size.get());
    case ListColumn::type:
      return typeText(record, listing.name(row));
    case ListColumn::date:
      return rowDateText(record, listing.rules());
    case ListColumn::rating:
      // The rating column is drawn from ratingStarIndex, not written.
      return {};
    case ListColumn::recordNumber: {
      // Record numbers appear only when the rules ask for them, and never for carved or
      // folder-standing rows.
      if (!listing.rules().showsRecordNumbers() || standsForFolder(record) || isCarved(record)) return {};
      std::u16string text;
      appendNumber(text, record.mftRecord.get());
      return text;
    }
  }
  return {};
}

std::optional<int> ratingStarIndex(const ScanEntry& record, const ListingRules& rules) {
  // Folder-standing rows never get stars. Folders get them only when the rules rate folders.
  if (standsForFolder(record)) return std::nullopt;
  if (!rules.ratesFolders() && isFolder(record)) return std::nullopt;
  int value = record.status;
  // Existing entries become 100, which is picture 10, and statuses 255 and 252 become 110, which
  // is picture 11. Any other status s gives s * 10 / 100: 47 gives picture 4, and values from 120
  // up are clamped to 11.
  if (value == entryStatusExisting) value = 100;
  if (value == 255 || value == 252) value = 110;
  return std::min(value * 10 / 100, starPictures - 1);
}

}  // namespace orvicel
