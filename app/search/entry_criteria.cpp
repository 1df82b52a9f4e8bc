/*
 * Applies the advanced search tests, apart from content, to one entry. Each test is optional in
 * SearchCriteria and is skipped when it is absent. Folders and files share the attribute, date and
 * mask tests through commonTestsPass; only files take the size test. The entry's file system rules
 * supply its date and its attributes.
 */
#include "app/search/entry_criteria.h"

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

namespace {

bool sizePasses(const SizeTest& test, std::uint64_t size) {
  switch (test.comparison) {
    // The tolerance band from sizeTestOf, inclusive at both ends: 1000 bytes at 10% passes sizes
    // from 900 to 1100.
    case SizeComparison::equal: return size >= test.lowest && size <= test.highest;
    case SizeComparison::greater: return size > test.bytes;
    case SizeComparison::less: return size < test.bytes;
    case SizeComparison::greaterOrEqual: return size >= test.bytes;
    case SizeComparison::lessOrEqual: return size <= test.bytes;
  }
  // Reached only for a comparison value outside the enum.
  return false;
}

// Days compare as the entry's file system keeps its date (FAT and exFAT the
// wall-clock date written, NTFS the UTC day); an entry without a date
// (a carved file) has none to pass.
bool datePasses(const DateTest& test, const ListingRules& rules, const ScanEntry& record) {
  if (record.kind == entryKindCarved) return false;
  const std::optional<ShownDate> date = rules.shownDate(record);
  if (!date) return false;
  const std::optional<std::int64_t> day = dayNumber(date->time);
  if (!day) return false;
  switch (test.mode) {
    case DateMode::withinDays: return *day >= test.firstDay && *day <= test.lastDay;
    case DateMode::before: return *day < test.chosenDay;
    case DateMode::after: return *day > test.chosenDay;
  }
  return false;
}

bool attributesPass(std::uint32_t wanted, const ListingRules& rules, const ScanEntry& record) {
  // Only the bits the file system can search are tested: asking hidden and compressed where only
  // hidden is kept tests hidden alone.
  const std::uint32_t asked = wanted & rules.searchedAttributeBits();
  return (rules.windowsAttributes(record) & asked) == asked;
}

bool commonTestsPass(const SearchCriteria& criteria, const ListingRules& rules, const ScanEntry& record,
                     std::u16string_view name) {
  if (criteria.attributes && !attributesPass(*criteria.attributes, rules, record)) return false;
  if (criteria.date && !datePasses(*criteria.date, rules, record)) return false;
  // With no masks, every name passes.
  return criteria.masks.empty() || criteria.masks.matches(name);
}

}  // namespace

bool folderMatches(const SearchCriteria& criteria, const ListingRules& rules, const ScanEntry& record,
                   std::u16string_view name) {
  // A size or content test makes every folder a miss.
  if (criteria.content || criteria.size) return false;
  return commonTestsPass(criteria, rules, record, name);
}

bool fileMatchesApartFromContent(const SearchCriteria& criteria, const ListingRules& rules, const ScanEntry& record,
                                 std::u16string_view name) {
  if (criteria.size && !sizePasses(*criteria.size, record.size.get())) return false;
  return commonTestsPass(criteria, rules, record, name);
}

}  // namespace orvicel
