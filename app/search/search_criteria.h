// The advanced search's criteria: what a search in the results asks of an
// entry besides its name (file masks, a size, attributes, a day, a text or
// bytes in its content). The dialog keeps what the user typed in a
// SearchForm; criteriaFrom turns it into SearchCriteria, the values the
// walk tests (sizes as byte bounds, days as day numbers, the content
// pattern as the bytes to look for), or says why it cannot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "filesystems/listing/name_mask.h"
#include "platform/clock.h"

namespace orvicel {

enum class ContentKind : std::uint8_t { ascii, unicode, hex };  // combo order: "ASCII", "UNICODE", "HEX"
enum class SizeComparison : std::uint8_t { equal, greater, less, greaterOrEqual, lessOrEqual };  // "=", ">", "<", ">=", "<="
enum class SizeUnit : std::uint8_t { bytes, kilobytes, megabytes, gigabytes };  // "B", "kB", "MB", "GB"
enum class DateMode : std::uint8_t {
  withinDays,  // the chosen day +/- n days, both end days included
  before,      // before the chosen day (the day itself excluded)
  after,       // after the chosen day (the day itself excluded)
};

// Windows file-attribute bits, whatever the file system keeps (NTFS's
// directory flag 0x10000000 is read as directoryAttribute).
inline constexpr std::uint32_t readOnlyAttribute = 0x1;
inline constexpr std::uint32_t hiddenAttribute = 0x2;
inline constexpr std::uint32_t systemAttribute = 0x4;
inline constexpr std::uint32_t directoryAttribute = 0x10;
inline constexpr std::uint32_t archiveAttribute = 0x20;
inline constexpr std::uint32_t compressedAttribute = 0x800;
inline constexpr std::uint32_t encryptedAttribute = 0x4000;

// The longest search data: what the input takes, in characters (HEX: digits).
inline constexpr std::size_t maxSearchDataUnits = 511;
// The longest pattern in bytes (a UNICODE text of maxSearchDataUnits units).
inline constexpr std::size_t maxPatternBytes = 2 * maxSearchDataUnits;

// The attribute boxes of the dialog, in the order it shows them.
struct AttributeChoice {
  bool archive = false;
  bool hidden = false;
  bool compressed = false;
  bool readOnly = false;
  bool system = false;
  bool encrypted = false;
  bool directory = false;

  bool operator==(const AttributeChoice&) const = default;
};

// The attribute bits the boxes ask for.
std::uint32_t attributeMaskOf(const AttributeChoice& choice);

// What the advanced-search dialog shows and the user typed; it outlives the
// dialog (Cancel keeps it as it was), so the next opening shows it again.
struct SearchForm {
  bool masksOn = false;
  std::u16string maskText;  // as typed; lower-cased when criteria are made

  bool contentOn = false;
  std::u16string searchData;  // the text of the current kind; HEX as digits
  ContentKind kind = ContentKind::ascii;
  bool caseSensitive = false;
  bool wholeWords = false;
  bool recognisedTextOnly = false;  // carved files only when they are text

  bool sizeOn = false;
  SizeComparison comparison = SizeComparison::equal;
  std::u16string sizeValue = u"0.00";  // decimal, "." or "," before the fraction
  SizeUnit unit = SizeUnit::bytes;
  std::uint32_t tolerancePercent = 0;  // "=" only; 0 = exact, at most 100

  bool attributesOn = false;
  AttributeChoice attributes;

  bool dateOn = false;
  platform::DateTime day;  // the chosen day (its time of day is ignored)
  DateMode dateMode = DateMode::withinDays;
  std::uint32_t days = 0;  // n of "+/- n days", at most 365

  bool operator==(const SearchForm&) const = default;
};

// Reset: every test off and every field empty, the chosen day today.
SearchForm resetSearchForm(const platform::DateTime& today);

// A day as a number that orders days (0 = 1601-01-01); none for a date
// that does not exist.
std::optional<std::int64_t> dayNumber(const platform::DateTime& date);

struct SizeTest {
  SizeComparison comparison = SizeComparison::equal;
  std::uint64_t bytes = 0;
  // "=": the size must lie in [lowest, highest]; equal to `bytes` with no
  // tolerance.
  std::uint64_t lowest = 0;
  std::uint64_t highest = 0;

  bool operator==(const SizeTest&) const = default;
};

struct DateTest {
  DateMode mode = DateMode::withinDays;
  std::int64_t chosenDay = 0;  // dayNumber of the chosen day
  std::int64_t firstDay = 0;   // withinDays: chosen - n, never before day 0
  std::int64_t lastDay = 0;    // withinDays: chosen + n

  bool operator==(const DateTest&) const = default;
};

struct ContentPattern {
  ContentKind kind = ContentKind::ascii;
  // ASCII: the text in windows-1250; UNICODE: UTF-16LE; HEX: the bytes.
  std::vector<std::uint8_t> bytes;
  bool caseSensitive = false;  // HEX bytes are always compared exactly
  bool wholeWords = false;     // HEX bytes are tested as 8-bit text

  bool operator==(const ContentPattern&) const = default;
};

// The tests of an advanced search; an unset test is not applied.
struct SearchCriteria {
  NameMask masks;  // empty: no mask test
  std::optional<SizeTest> size;
  std::optional<std::uint32_t> attributes;  // bits that must all be set
  std::optional<DateTest> date;
  std::optional<ContentPattern> content;
  bool recognisedTextOnly = false;  // with content: carved files must be text
};

// Why the form gives no criteria; the dialog says so and keeps the focus
// on the field.
enum class SearchFormProblem : std::uint8_t {
  emptySearchData,  // "Please enter search data!"
  oddHexLength,     // "Hex values must consists of two digits - length is parity!"
  notHexDigits,     // a HEX input with a character other than 0-9, A-F (the same message)
};

std::variant<SearchCriteria, SearchFormProblem> criteriaFrom(const SearchForm& form);

}  // namespace orvicel
