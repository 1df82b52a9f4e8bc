/*
 * Turns an error code into the system's message, trims its trailing line break, period and spaces,
 * and writes it through a TextWriter, wrapped with the hex code when asked.
 */
#include "app/common/win32/system_error_text.h"

#include <windows.h>

#include <array>
#include <string_view>

#include "app/common/win32/wide_chars.h"
#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel::win32 {

std::size_t systemErrorText(std::uint32_t code, std::span<char16_t> out, bool withCode) {
  // The longest system messages are a few hundred characters.
  std::array<char16_t, 2048> buffer{};
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), asWide(buffer.data()), static_cast<DWORD>(buffer.size()), nullptr);
  std::u16string_view message(buffer.data(), length);
  // Trims from the end, so "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' || message.back() == u'.' || message.back() == u' ')) {
    message.remove_suffix(1);
  }
  // Also covers FormatMessageW failing, since it returns 0 then.
  if (message.empty()) message = u"Error!";

  TextWriter writer(out);
  if (withCode) {
    writer.append(u"0x");
    appendHex(writer, code);
    writer.append(u" (");
  }
  writer.append(message);
  if (withCode) writer.put(u')');
  return writer.length();
}

}  // namespace orvicel::win32
