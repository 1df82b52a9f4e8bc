/*
 * Builds the file name and the text of the activity dump as plain strings, which the Win32 side
 * writes to a file.
 */
#include "app/common/activity_dump.h"

#include <array>
#include <cstddef>

#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {

std::u16string serIndexDumpFileName(std::u16string_view prefix, const platform::DateTime& utcDate,
                                    std::uint32_t tickCount) {
  // The stamp is written into a zeroed buffer, so it stays terminated when it is appended to the
  // prefix; the prefix "HANG" gives "HANG_" followed by the date and tick count.
  std::array<char16_t, 64> stamp{};
  TextWriter writer(stamp);
  writer.put(u'_');
  appendDecimal(writer, utcDate.year);
  writer.put(u'-');
  appendDecimal(writer, utcDate.month, 2);
  writer.put(u'-');
  appendDecimal(writer, utcDate.day, 2);
  writer.put(u'_');
  appendHex(writer, tickCount, 8);
  writer.append(u".TXT");
  return std::u16string(prefix) + stamp.data();
}

std::u16string serIndexDumpText(const ActivityTable& table) {
  std::u16string text = u"\r\nSER_INDEX:\r\n\r\n";
  for (std::size_t index = 0; index < table.size(); ++index) {
    // Each word is read on its own with relaxed order, so the dump is a snapshot that is not
    // synchronized with the threads that set the words.
    if (table[index].load(std::memory_order_relaxed) != activityRunning) continue;
    // The buffer is zeroed so that the decimal digits stay terminated.
    std::array<char16_t, 8> number{};
    TextWriter writer(number);
    appendDecimal(writer, static_cast<std::int64_t>(index));
    text += number.data();
    text += u"\r\n";
  }
  return text;
}

}  // namespace orvicel
