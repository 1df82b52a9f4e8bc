/*
 * Cuts a stored command line down to the program path it names. programOf finds that path as a
 * view into the text, and programFromCommandLine moves it to the front of the same buffer and
 * terminates it.
 */
#include "app/common/command_line.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/text_writer.h"

namespace orvicel {
namespace {

// Only A to Z in the text are folded, so the prefix must already be lower case.
bool startsWithAsciiNoCase(std::u16string_view text, std::u16string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  return std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(), [](char16_t lower, char16_t c) {
    return lower == (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
  });
}

// rundll32 "library,entry arguments": the library.
std::u16string_view libraryOfRundll(std::u16string_view arguments) {
  // Spaces and quotes are skipped, so both rundll32.exe lib,entry and "rundll32.exe" "lib,entry"
  // yield lib.
  const std::size_t start = arguments.find_first_not_of(u" \"");
  if (start == std::u16string_view::npos) return {};
  std::u16string_view library = arguments.substr(start);
  library = library.substr(0, library.find(u','));
  while (library.ends_with(u'"')) library.remove_suffix(1);
  return library;
}

std::u16string_view programOf(std::u16string_view commandLine) {
  // The rundll32 or rundll64 name must open the line, quoted or not; its library then stands for
  // the program.
  const std::u16string_view unquoted = commandLine.starts_with(u'"') ? commandLine.substr(1) : commandLine;
  for (const std::u16string_view rundll : {std::u16string_view(u"rundll32.exe"), std::u16string_view(u"rundll64.exe")}) {
    if (startsWithAsciiNoCase(unquoted, rundll)) return libraryOfRundll(unquoted.substr(rundll.size()));
  }

  // In python.exe C:\tools\script.py there is no quote. The first backslash is at 13 and the space
  // before it at 10, so the path starts at 11.
  std::u16string_view program = commandLine;
  const std::size_t open = commandLine.find(u'"');
  if (open != std::u16string_view::npos) {
    program = commandLine.substr(open + 1);
    program = program.substr(0, program.find(u'"'));
  }
  if (!program.starts_with(u'\\')) {
    const std::size_t firstBackslash = program.find(u'\\');
    if (firstBackslash != std::u16string_view::npos) {
      const std::size_t space = program.rfind(u' ', firstBackslash);
      if (space != std::u16string_view::npos) program = program.substr(space + 1);
    }
  }
  // Without a comma rfind gives npos, and min then keeps the whole path.
  return program.substr(0, std::min(program.size(), program.rfind(u',')));
}

}  // namespace

std::size_t programFromCommandLine(std::span<char16_t> commandLine) {
  const std::optional<std::size_t> length = terminatedLength(commandLine);
  if (!length) return 0;
  const std::u16string_view program = programOf(std::u16string_view(commandLine.data(), *length));
  // The program is a part of the text: move it to the front.
  std::char_traits<char16_t>::move(commandLine.data(), program.data(), program.size());
  commandLine[program.size()] = u'\0';
  return program.size();
}

}  // namespace orvicel
