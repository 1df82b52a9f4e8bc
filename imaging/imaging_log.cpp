#include "imaging/imaging_log.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {

namespace {

// What one saved line keeps of each field, as the list shows them.
constexpr std::size_t savedDateUnits = 32;
constexpr std::size_t savedTimeUnits = 32;
constexpr std::size_t savedTextUnits = 256;

std::u16string joinedNumbers(std::initializer_list<std::pair<int, int>> numbers, char16_t separator) {
  std::array<char16_t, 64> buffer{};
  TextWriter out(buffer);
  bool first = true;
  for (const auto& [value, digits] : numbers) {
    if (!first) out.put(separator);
    first = false;
    appendDecimal(out, value, digits);
  }
  return std::u16string(buffer.data());
}

void appendLittleEndian(std::vector<std::byte>& bytes, std::u16string_view text) {
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<std::byte>(unit & 0xFF));
    bytes.push_back(static_cast<std::byte>(unit >> 8));
  }
}

}  // namespace

namespace {

// The log's rows show the time to the second.
bool sameSecond(const platform::DateTime& a, const platform::DateTime& b) {
  return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day && a.month == b.month &&
         a.year == b.year;
}

}  // namespace

void ImagingLog::add(ImagingEventKind kind, std::u16string text) {
  Stored event;
  event.event = {kind, platform::localNow(), std::move(text)};
  std::lock_guard<std::mutex> guard(lock_);
  event.firstRow = rows_++;
  stored_.push_back(std::move(event));
}

void ImagingLog::addReadError(std::uint64_t absoluteSector, const ImagingTexts& texts) {
  const platform::DateTime now = platform::localNow();
  std::lock_guard<std::mutex> guard(lock_);
  ++rows_;
  if (!stored_.empty()) {
    Stored& last = stored_.back();
    if (last.sectors != 0 && last.texts == &texts && last.firstSector + last.sectors == absoluteSector &&
        sameSecond(last.event.when, now)) {
      ++last.sectors;
      return;
    }
  }
  Stored range;
  range.event = {ImagingEventKind::readError, now, {}};
  range.firstSector = absoluteSector;
  range.sectors = 1;
  range.texts = &texts;
  range.firstRow = rows_ - 1;
  stored_.push_back(std::move(range));
}

std::size_t ImagingLog::size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return rows_;
}

std::size_t ImagingLog::storedRanges() const {
  std::lock_guard<std::mutex> guard(lock_);
  return stored_.size();
}

std::vector<ImagingLogEntry> ImagingLog::entriesFrom(std::size_t first, std::size_t most) const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<ImagingLogEntry> entries;
  if (first >= rows_) return entries;
  entries.reserve(std::min(most, rows_ - first));
  // The stored item that holds row `first`: the last one starting at or before it.
  auto at = std::upper_bound(stored_.begin(), stored_.end(), first,
                             [](std::size_t row, const Stored& item) { return row < item.firstRow; });
  for (--at; at != stored_.end() && entries.size() < most; ++at) {
    if (at->sectors == 0) {
      entries.push_back(at->event);
      continue;
    }
    const std::uint64_t from = first > at->firstRow ? first - at->firstRow : 0;
    for (std::uint64_t i = from; i < at->sectors && entries.size() < most; ++i) {
      entries.push_back({ImagingEventKind::readError, at->event.when, at->texts->readError(at->firstSector + i)});
    }
  }
  return entries;
}

std::u16string logDateText(const platform::DateTime& when) {
  return joinedNumbers({{when.year, 1}, {when.month, 2}, {when.day, 2}}, u'-');
}

std::u16string logTimeText(const platform::DateTime& when) {
  return joinedNumbers({{when.hour, 2}, {when.minute, 2}, {when.second, 2}}, u':');
}

std::vector<std::byte> savedLogText(const std::vector<ImagingLogEntry>& entries, std::size_t firstLine) {
  std::vector<std::byte> bytes;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::array<char16_t, 24> number{};
    TextWriter numberOut(number);
    appendDecimal(numberOut, static_cast<std::int64_t>(firstLine + i), 10);
    const ImagingLogEntry& entry = entries[i];
    appendLittleEndian(bytes, number.data());
    appendLittleEndian(bytes, u" ");
    appendLittleEndian(bytes, std::u16string_view(logDateText(entry.when)).substr(0, savedDateUnits));
    appendLittleEndian(bytes, u" ");
    appendLittleEndian(bytes, std::u16string_view(logTimeText(entry.when)).substr(0, savedTimeUnits));
    appendLittleEndian(bytes, u"   ");
    appendLittleEndian(bytes, std::u16string_view(entry.text).substr(0, savedTextUnits));
    appendLittleEndian(bytes, u"\r\n");
  }
  return bytes;
}

}  // namespace orvicel
