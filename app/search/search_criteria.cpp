/*
 * Turns the search form into SearchCriteria. Typed sizes become bytes in integer arithmetic, an
 * equal comparison becomes a tolerance band, dates become day numbers, attribute choices become a
 * mask, and content becomes a byte pattern. criteriaFrom reports a SearchFormProblem for empty,
 * odd-length or non-hex content; otherwise it fills only the tests the form turns on. Sums and
 * products that overflow stop at the largest 64-bit value instead of wrapping.
 */
#include "app/search/search_criteria.h"

#include <algorithm>
#include <limits>

#include "core/case_tables.h"
#include "core/windows1250.h"

namespace orvicel {

namespace {

// Tolerances above 100% are cut to 100, so the tolerance never exceeds the size and lowest cannot
// go below zero.
constexpr std::uint32_t maxTolerancePercent = 100;
// Fraction digits of a typed size beyond these are below any unit's byte.
constexpr std::size_t maxFractionDigits = 9;

std::uint64_t unitBytes(SizeUnit unit) {
  switch (unit) {
    case SizeUnit::bytes: return 1;
    case SizeUnit::kilobytes: return 1024;
    case SizeUnit::megabytes: return 1024 * 1024;
    // Computed in int: 2^30 still fits.
    case SizeUnit::gigabytes: return 1024 * 1024 * 1024;
  }
  return 1;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  // a + b, or the largest value when the sum would wrap.
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
  // Checked by division before the multiplication; a zero a can never overflow.
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// The typed size in bytes, read as the leading decimal number of the text
// (as a C "%f" reads it: what follows the number is ignored, no number is
// 0) but in integers, so "0.1" GB is exactly 107,374,182 bytes. A size past
// 64 bits is the largest one.
std::uint64_t typedSizeBytes(std::u16string_view text, SizeUnit unit) {
  const std::uint64_t perUnit = unitBytes(unit);
  std::size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  std::uint64_t whole = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) {
    // Each digit gives whole * 10 + digit, saturating, so a 25-digit size stops at the largest
    // value instead of wrapping.
    whole = saturatingAdd(saturatingMultiply(whole, 10), text[at] - u'0');
  }
  // For "1.5" KB: whole 1, fraction 5, scale 10, so 1024 + 5 * 1024 / 10 = 1536 bytes.
  std::uint64_t fraction = 0;
  std::uint64_t scale = 1;
  // Either a point or a comma starts the fraction.
  if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
    ++at;
    for (std::size_t digits = 0; at < text.size() && isDigit(text[at]); ++at, ++digits) {
      // Digits after the ninth are passed over: "0.1234567891" keeps fraction 123456789 with scale
      // 10^9.
      if (digits == maxFractionDigits) continue;
      fraction = fraction * 10 + static_cast<std::uint64_t>(text[at] - u'0');
      scale *= 10;
    }
  }
  // fraction < scale <= 10^9 and perUnit <= 2^30: the product fits.
  return saturatingAdd(saturatingMultiply(whole, perUnit), fraction * perUnit / scale);
}

SizeTest sizeTestOf(const SearchForm& form) {
  SizeTest test;
  test.comparison = form.comparison;
  test.bytes = typedSizeBytes(form.sizeValue, form.unit);
  test.lowest = test.bytes;
  test.highest = test.bytes;
  if (form.comparison == SizeComparison::equal) {
    // For 250 bytes at 10%: 250 / 100 * 10 + 50 * 10 / 100 = 20 + 5 = 25, so the band is 225 to
    // 275.
    const std::uint64_t percent = std::min(form.tolerancePercent, maxTolerancePercent);
    // bytes / 100 * percent + the remainder's share: no overflow for any size.
    const std::uint64_t tolerance = test.bytes / 100 * percent + test.bytes % 100 * percent / 100;
    test.lowest = test.bytes - tolerance;
    test.highest = saturatingAdd(test.bytes, tolerance);
  }
  return test;
}

std::optional<DateTest> dateTestOf(const SearchForm& form) {
  const std::optional<std::int64_t> chosen = dayNumber(form.day);
  // A day that ticks cannot represent gives no date test, so criteriaFrom then leaves
  // criteria.date empty and no entry is tested on its date.
  if (!chosen) return std::nullopt;
  DateTest test;
  test.mode = form.dateMode;
  test.chosenDay = *chosen;
  // The first day never goes below day 0; the last day is not clamped.
  test.firstDay = std::max<std::int64_t>(0, *chosen - static_cast<std::int64_t>(form.days));
  test.lastDay = *chosen + static_cast<std::int64_t>(form.days);
  return test;
}

std::optional<std::uint8_t> hexDigitValue(char16_t unit) {
  if (isDigit(unit)) return static_cast<std::uint8_t>(unit - u'0');
  if (unit >= u'A' && unit <= u'F') return static_cast<std::uint8_t>(unit - u'A' + 10);
  if (unit >= u'a' && unit <= u'f') return static_cast<std::uint8_t>(unit - u'a' + 10);
  return std::nullopt;
}

std::variant<std::vector<std::uint8_t>, SearchFormProblem> patternBytes(std::u16string_view input, ContentKind kind) {
  std::vector<std::uint8_t> bytes;
  switch (kind) {
    case ContentKind::ascii:
      bytes.reserve(input.size());
      // Each UTF-16 unit is narrowed to one byte through windows-1250.
      for (const char16_t unit : input) bytes.push_back(static_cast<std::uint8_t>(narrowWindows1250(unit)));
      break;
    case ContentKind::unicode:
      bytes.reserve(2 * input.size());
      for (const char16_t unit : input) {
        // Low byte first, as in UTF-16 little-endian: 'A' gives 41 00.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
      }
      break;
    case ContentKind::hex:
      // Each byte takes two hex digits, so an odd count cannot be encoded.
      if (input.size() % 2 != 0) return SearchFormProblem::oddHexLength;
      bytes.reserve(input.size() / 2);
      for (std::size_t at = 0; at < input.size(); at += 2) {
        const std::optional<std::uint8_t> high = hexDigitValue(input[at]);
        const std::optional<std::uint8_t> low = hexDigitValue(input[at + 1]);
        if (!high || !low) return SearchFormProblem::notHexDigits;
        // High nibble first: "1f" gives 0x1F.
        bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
      }
      break;
  }
  return bytes;
}

}  // namespace

std::uint32_t attributeMaskOf(const AttributeChoice& choice) {
  std::uint32_t mask = 0;
  if (choice.archive) mask |= archiveAttribute;
  if (choice.hidden) mask |= hiddenAttribute;
  if (choice.compressed) mask |= compressedAttribute;
  if (choice.readOnly) mask |= readOnlyAttribute;
  if (choice.system) mask |= systemAttribute;
  if (choice.encrypted) mask |= encryptedAttribute;
  if (choice.directory) mask |= directoryAttribute;
  return mask;
}

SearchForm resetSearchForm(const platform::DateTime& today) {
  SearchForm form;
  // Today at midnight, keeping its day of the week.
  form.day = platform::DateTime{today.year, today.month, today.day, 0, 0, 0, 0, today.dayOfWeek};
  return form;
}

std::optional<std::int64_t> dayNumber(const platform::DateTime& date) {
  // Only the date is copied, so every time of day on the same date gives the same day number.
  platform::DateTime midnight;
  midnight.year = date.year;
  midnight.month = date.month;
  midnight.day = date.day;
  const std::optional<std::uint64_t> ticks = platform::ticksFromDateTime(midnight);
  if (!ticks) return std::nullopt;
  // Whole days since the ticks' epoch: ticks divided by 86,400 seconds times ticksPerSecond.
  return static_cast<std::int64_t>(*ticks / (86'400 * platform::ticksPerSecond));
}

std::variant<SearchCriteria, SearchFormProblem> criteriaFrom(const SearchForm& form) {
  SearchCriteria criteria;
  if (form.contentOn) {
    const std::u16string_view input =
        std::u16string_view(form.searchData).substr(0, std::min(form.searchData.size(), maxSearchDataUnits));
    if (input.empty()) return SearchFormProblem::emptySearchData;
    auto bytes = patternBytes(input, form.kind);
    if (const auto* problem = std::get_if<SearchFormProblem>(&bytes)) return *problem;
    ContentPattern pattern;
    pattern.kind = form.kind;
    pattern.bytes = std::move(std::get<std::vector<std::uint8_t>>(bytes));
    pattern.caseSensitive = form.caseSensitive;
    pattern.wholeWords = form.wholeWords;
    criteria.content = std::move(pattern);
    criteria.recognisedTextOnly = form.recognisedTextOnly;
  }
  // An empty mask text leaves masks empty, and empty masks pass every name.
  if (form.masksOn && !form.maskText.empty()) criteria.masks.assign(form.maskText);
  if (form.sizeOn) criteria.size = sizeTestOf(form);
  if (form.attributesOn) criteria.attributes = attributeMaskOf(form.attributes);
  if (form.dateOn) criteria.date = dateTestOf(form);
  return criteria;
}

}  // namespace orvicel
