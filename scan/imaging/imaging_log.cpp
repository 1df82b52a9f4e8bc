/*
 * Keeps a lock-guarded list of imaging events stamped with the local time. Readers get copies of
 * the entries from a given index on. The entries can be turned into saved text: numbered lines of
 * UTF-16 units in little-endian order, each ending in CR LF.
 */
#include "scan/imaging/imaging_log.h"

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
  // The buffer starts zeroed, and the string is built from buffer.data(), which stops at the first
  // zero unit after what was written.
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
    // Low byte first, then high byte, for each UTF-16 unit.
    bytes.push_back(static_cast<std::byte>(unit & 0xFF));
    bytes.push_back(static_cast<std::byte>(unit >> 8));
  }
}

}  // namespace

void ImagingLog::add(ImagingEventKind kind, std::u16string text) {
  // The time is taken before the lock, so the lock guards only the push, and the stamp is the
  // moment add was called.
  ImagingLogEntry entry{kind, platform::localNow(), std::move(text)};
  std::lock_guard<std::mutex> guard(lock_);
  entries_.push_back(std::move(entry));
}

std::size_t ImagingLog::size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_.size();
}

// A reader can pass its last size() to get only the entries added since. A `first` at or past the
// end gives an empty vector.
std::vector<ImagingLogEntry> ImagingLog::entriesFrom(std::size_t first) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (first >= entries_.size()) return {};
  return {entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end()};
}

std::u16string logDateText(const platform::DateTime& when) {
  return joinedNumbers({{when.year, 1}, {when.month, 2}, {when.day, 2}}, u'-');
}

std::u16string logTimeText(const platform::DateTime& when) {
  return joinedNumbers({{when.hour, 2}, {when.minute, 2}, {when.second, 2}}, u':');
}

std::vector<std::byte> savedLogText(const std::vector<ImagingLogEntry>& entries) {
  std::vector<std::byte> bytes;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::array<char16_t, 16> number{};
    TextWriter numberOut(number);
    // Saved lines are numbered from 1, not from the entry's index.
    appendDecimal(numberOut, static_cast<std::int64_t>(i + 1), 10);
    const ImagingLogEntry& entry = entries[i];
    appendLittleEndian(bytes, number.data());
    appendLittleEndian(bytes, u" ");
    // Each field is cut to its saved length. For example, a text of 300 units keeps its first 256.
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
