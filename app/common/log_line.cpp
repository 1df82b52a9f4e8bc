/*
 * Formats the stamped log lines through a bounded TextWriter.
 */
#include "app/common/log_line.h"

#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {

std::size_t formatLogLine(std::span<char16_t> out, std::u16string_view text, const platform::DateTime& time) {
  TextWriter writer(out);
  appendDecimal(writer, time.year);
  writer.put(u'.');
  // Width 2 pads with a zero: month 3 becomes "03" and hour 9 becomes "09".
  appendDecimal(writer, time.month, 2);
  writer.put(u'.');
  appendDecimal(writer, time.day, 2);
  writer.put(u'-');
  appendDecimal(writer, time.hour, 2);
  writer.put(u':');
  appendDecimal(writer, time.minute, 2);
  writer.put(u':');
  appendDecimal(writer, time.second, 2);
  writer.append(u" -> ");
  writer.append(text);
  return writer.length();
}

platform::DateTime formatLogLineNow(std::span<char16_t> out, std::u16string_view text) {
  // A single clock reading is both formatted and returned, so the time the caller keeps matches
  // the line's stamp exactly.
  const platform::DateTime now = platform::dateTimeFromTicks(platform::utcNowTicks());
  formatLogLine(out, text, now);
  return now;
}

}  // namespace orvicel
