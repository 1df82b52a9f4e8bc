/*
 * Finds where FAT folder data may begin in raw bytes by judging 32-byte slots in order. Each slot
 * gets one of three verdicts: plausible returns its offset, passOver moves to the next slot, and
 * stop ends the search empty. A long-name slot is judged together with the slot after it. An 8.3
 * slot is judged alone by its first byte, attribute, name bytes and stamps, with the clock's
 * current year as the latest year allowed.
 */
#include "filesystems/fat/fat_plausible_entry.h"

#include <algorithm>
#include <array>

#include "core/activity_table.h"
#include "core/little_endian.h"
#include "filesystems/fat/fat_dir_slot.h"
#include "filesystems/store/scan_entry_codes.h"
#include "platform/clock.h"

namespace orvicel {
namespace {

// Three slots: the walk ends before fewer are left, so the next slot a long-name slot is judged
// with is always in range.
constexpr std::size_t minBytesLeft = 96;
// A FAT date keeps the year minus 1980 from bit 9 up; 15 << 9 is 7680, the first value of 1995, so
// dates must exceed 7679.
constexpr std::uint16_t lastDateBefore1995 = 7679;
constexpr std::uint8_t maxCreationTenths = 199;

enum class Verdict { plausible, passOver, stop };

bool isPrintable(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](std::uint8_t b) { return b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b <= 0x7E); });
}

bool hasLowercaseLetter(std::span<const std::uint8_t> bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b >= 'a' && b <= 'z'; });
}

// The month (bits 5 to 8) may be 0 to 12; the year is 1980 plus bits 9 and up and must not lie
// past the current year.
bool saneDate(std::uint16_t date, unsigned currentYear) {
  const unsigned month = (date >> 5) & 0x0F;
  return month <= 12 && date > lastDateBefore1995 && 1980u + (date >> 9) <= currentYear;
}

// Seconds are stored halved in bits 0 to 4, so 29 means 58 seconds; minutes sit in bits 5 to 10
// and hours in 11 to 15.
bool saneTime(std::uint16_t time) { return (time & 0x1F) <= 29 && ((time >> 5) & 0x3F) <= 59 && (time >> 11) < 24; }

Verdict judgeShortSlot(const std::uint8_t* slot, unsigned currentYear) {
  if (slot[0] == 0 || slot[0] == ' ') return Verdict::stop;
  if (slot[0] == '.' && (slot[1] == 0 || (slot[1] == '.' && slot[2] == 0))) return Verdict::stop;
  const std::uint8_t attribute = slot[11];
  if (attribute != 0 && attribute != 0x10 && attribute != 0x18) return Verdict::stop;
  const std::span<const std::uint8_t> name(slot, 11);
  if (hasLowercaseLetter(name)) return Verdict::stop;
  // Unprintable name bytes only pass the slot over, while a lower-case letter just above stops the
  // whole search.
  if (!isPrintable(name)) return Verdict::passOver;
  // Byte 13 holds creation tenths (0 to 199 covers two seconds), 14 creation time, 16 creation
  // date and 18 the last access date.
  const bool sane = slot[13] <= maxCreationTenths &&
                    saneDate(loadLittleEndian<std::uint16_t>(slot + 16), currentYear) &&
                    saneDate(loadLittleEndian<std::uint16_t>(slot + 18), currentYear) &&
                    saneTime(loadLittleEndian<std::uint16_t>(slot + 14));
  return sane ? Verdict::plausible : Verdict::stop;
}

bool formsPair(const std::uint8_t* slot, const std::uint8_t* next) {
  // Slots of one long name carry the same checksum at byte 13 and a zero first-cluster field at
  // bytes 26 and 27.
  return slot[13] == next[13] && slot[26] == 0 && slot[27] == 0 && next[26] == 0 && next[27] == 0;
}

char asciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + u'a') : static_cast<char>(c);
}

// The last long-name slot of a name (sequence 1) and the 8.3 slot after
// it: the extension of the 13 units must be the 8.3 extension.
bool extensionsAgree(const std::uint8_t* slot, const std::uint8_t* next) {
  const auto units = fatLongNameUnits(FatSlot(slot, fatSlotBytes));
  const auto end = std::find_if(units.begin(), units.end(), [](char16_t u) { return u == 0 || u == 0xFFFF; });
  const auto dot = std::find(std::reverse_iterator(end), units.rend(), u'.');
  std::size_t shortLength = 3;
  while (shortLength > 0 && next[8 + shortLength - 1] == ' ') --shortLength;
  const auto extension = dot == units.rend() ? end : dot.base();
  // "report.txt" followed by 0 gives extension "txt", length 3, compared without case against
  // "TXT"; a name without a dot matches only a blank 8.3 extension.
  if (static_cast<std::size_t>(end - extension) != shortLength) return false;
  for (std::size_t i = 0; i < shortLength; ++i) {
    if (asciiLower(extension[static_cast<std::ptrdiff_t>(i)]) != asciiLower(next[8 + i])) return false;
  }
  return true;
}

Verdict judgeLongNameSlot(const std::uint8_t* slot, const std::uint8_t* next) {
  const std::uint8_t first = slot[0];
  if (first == fatDeletedMark || first == fatEscapedE5) {
    return next[0] == first && next[11] == fatAttributeLongName && formsPair(slot, next) ? Verdict::plausible
                                                                                         : Verdict::passOver;
  }
  // Only the 0x40 last-slot flag with a sequence of 1 to 15 passes, so a name is judged from its
  // first stored slot.
  if (first < 0x41 || first > 0x4F) return Verdict::passOver;
  const unsigned sequence = first & 0x0F;
  if (sequence <= 1) {
    // A folder's 8.3 slot is accepted without the extension test.
    if ((next[11] & attributeFolder) != 0 && next[11] != fatAttributeLongName) return Verdict::plausible;
    return extensionsAgree(slot, next) ? Verdict::plausible : Verdict::passOver;
  }
  // A slot with sequence 3 needs the next slot to start with 2, be a long-name slot and share its
  // checksum.
  return next[11] == fatAttributeLongName && next[0] == sequence - 1 && formsPair(slot, next) ? Verdict::plausible
                                                                                              : Verdict::passOver;
}

}  // namespace

std::optional<std::size_t> fatFindPlausibleEntry(std::span<const std::uint8_t> data) {
  const ActivityScope activity{ActivityId::fatFindPlausibleEntry};
  const unsigned currentYear = platform::localNow().year;
  for (std::size_t offset = 0; data.size() - offset >= minBytesLeft; offset += fatSlotBytes) {
    const std::uint8_t* slot = data.data() + offset;
    const Verdict verdict = slot[11] == fatAttributeLongName ? judgeLongNameSlot(slot, slot + fatSlotBytes)
                                                             : judgeShortSlot(slot, currentYear);
    if (verdict == Verdict::plausible) return offset;
    if (verdict == Verdict::stop) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace orvicel
