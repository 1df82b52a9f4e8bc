// Typed values in INI files. Each pair of routines is one value kind of the
// configuration and language files:
//
//   kind 0, pair         "12, 0x20"  two whole numbers, written "%i,%i"
//   kind 1, text         escaped text (below), written as it is
//   kind 2, boolean      "TRUE" (its first four characters, any case) or not
//   kind 3, colour       "#RRGGBB" read into a COLORREF 0x00BBGGRR
//   kind 4, integer      "%i"
//   kind 5, hexadecimal  "%X", read only
//
// Numbers read like "%i" (decimal, "0x" hexadecimal, leading 0 octal, an
// optional sign, leading blanks) or "%X" (hexadecimal, optional "0x"); the
// number ends at the first character that cannot continue it. A number that
// is missing or does not fit its 32 bits reads as nothing.
//
// Every read leaves its destination as it was when the key is missing, its
// value is empty, or the value does not read, so callers preset defaults.
// The pair reads each of its two parts on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>

#include "app/colors/display_colors.h"
#include "app/config/ini_document.h"

namespace orvicel {

struct IniPair {
  std::int32_t first = 0;
  std::int32_t second = 0;
};

void readIniPair(const IniDocument& ini, std::u16string_view section, std::u16string_view key, IniPair& pair);
bool writeIniPair(IniDocument& ini, std::u16string_view section, std::u16string_view key, IniPair pair);

// Text escapes, applied left to right:
//   `       a double quote (the profile reader drops enclosing quotes)
//   |       a NUL, so that one value holds several strings (file filters)
//   U+00A6  CR LF
//   <t>     a TAB
// Writes at most text.size() - 1 characters, never half of a CR LF, and
// fills the rest of the destination with NULs, so that a list of strings
// ends with the double NUL the file dialogs look for whenever it fits.
void readIniText(const IniDocument& ini, std::u16string_view section, std::u16string_view key,
                 std::span<char16_t> text);
// Stores the text without escaping; false when it holds a line break.
bool writeIniText(IniDocument& ini, std::u16string_view section, std::u16string_view key, std::u16string_view text);

// The text of a value with the escapes resolved, as readIniText writes it.
void unescapeIniText(std::u16string_view value, std::span<char16_t> text);

// The value that reads back as the text, for the tools that write language
// files: '"' becomes '`', NUL '|', CR LF U+00A6 and TAB "<t>", and a value
// with blanks at either end is enclosed in quotes. Nothing when the text
// holds what no value can carry: '`', '|', U+00A6, "<t>", or a CR or LF
// outside a CR LF pair.
std::optional<std::u16string> escapeIniText(std::u16string_view text);

void readIniBoolean(const IniDocument& ini, std::u16string_view section, std::u16string_view key, bool& value);
bool writeIniBoolean(IniDocument& ini, std::u16string_view section, std::u16string_view key, bool value);

// Every "#" is dropped before the digits are read.
void readIniColour(const IniDocument& ini, std::u16string_view section, std::u16string_view key, ColorRef& colour);
bool writeIniColour(IniDocument& ini, std::u16string_view section, std::u16string_view key, ColorRef colour);

void readIniInteger(const IniDocument& ini, std::u16string_view section, std::u16string_view key,
                    std::int32_t& value);
bool writeIniInteger(IniDocument& ini, std::u16string_view section, std::u16string_view key, std::int32_t value);

void readIniHex(const IniDocument& ini, std::u16string_view section, std::u16string_view key, std::uint32_t& value);

}  // namespace orvicel
