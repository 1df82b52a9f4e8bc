/*
 * Turns the size dialog's text and unit into a bounded byte count, picks the upper bound by record
 * kind, writes the starting size as plain digits, and applies the chosen size to a copy of the
 * record.
 */
#include "app/properties_windows/file_size_edit.h"

#include <limits>

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

SizeEdit parseEditedSize(std::u16string_view text, SizeUnit unit, std::uint64_t largest) {
  // Each unit is 1,024 times the one before: megabytes gives shift 20, so "3" becomes 3 << 20 =
  // 3,145,728 bytes.
  const int shift = 10 * static_cast<int>(unit);
  std::uint64_t count = 0;
  bool past64Bits = false;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return {.fault = SizeEditFault::notANumber};
    const unsigned digit = static_cast<unsigned>(c - u'0');
    // Past 64 bits the loop keeps reading, so a later non-digit still reports notANumber rather
    // than tooLarge.
    if (count > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      past64Bits = true;
      continue;
    }
    count = count * 10 + digit;
  }
  if (past64Bits || count > (std::numeric_limits<std::uint64_t>::max() >> shift)) return {.fault = SizeEditFault::tooLarge};
  const std::uint64_t size = count << shift;
  if (size > largest) return {.fault = SizeEditFault::tooLarge};
  return {.size = size};
}

std::uint64_t largestEditableSize(const FileSystem& fileSystem, const ScanEntry& record, std::uint64_t volumeBytes) {
  if (record.kind == entryKindCarved) return volumeBytes;
  return fileSystem.largestEntrySize();
}

std::u16string editedSizeText(const FileSystem& fileSystem, const ScanEntry& record) {
  std::uint64_t size = record.kind == entryKindCarved ? record.size.get() : fileSystem.dataSize(record);
  std::u16string text;
  // Digits are prepended lowest first, and the do-while makes a size of 0 give "0".
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + size % 10));
    size /= 10;
  } while (size != 0);
  return text;
}

ScanEntry withEditedSize(const ScanEntry& record, std::uint64_t size) {
  ScanEntry edited = record;
  edited.size.set(size);
  return edited;
}

}  // namespace orvicel
