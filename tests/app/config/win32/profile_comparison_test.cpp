// The program reads its INI files with a reader of its own; files that
// people edit by hand must read as the system's profile routines read them.
// Each fixture is read both ways and every lookup compared. (Wine compares
// only ASCII letters without case, Windows and the program all of Unicode:
// the lookups below keep to what both agree on.)
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config/ini_file.h"
#include "app/config/text_file_encoding.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// A default no file holds, so that "missing" and "empty" can be told apart.
constexpr wchar_t missingMark[] = L"\x01missing";

// GetPrivateProfileStringW is given missingMark as its default, so a missing key comes back as
// nullopt and an empty value as an empty string. The system's answer is bounded by the
// 512-character buffer.
std::optional<std::u16string> systemValue(const std::filesystem::path& file, std::u16string_view section,
                                          std::u16string_view key) {
  std::array<wchar_t, 512> buffer{};
  const std::wstring wideSection(section.begin(), section.end());
  const std::wstring wideKey(key.begin(), key.end());
  GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), missingMark, buffer.data(),
                           static_cast<DWORD>(buffer.size()), file.wstring().c_str());
  if (std::wstring_view(buffer.data()) == missingMark) return std::nullopt;
  // wchar_t is 16 bits on Windows, so the buffer's code units read directly as char16_t.
  return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()));
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Narrows each code unit to one byte, which holds only for ASCII text.
std::vector<std::byte> asciiBytes(std::u16string_view text) {
  std::vector<std::byte> bytes;
  for (const char16_t c : text) bytes.push_back(static_cast<std::byte>(c));
  return bytes;
}

struct Lookup {
  std::u16string_view section;
  std::u16string_view key;
};

// Holds the same hand edits as the in-memory fixture, plus tabs round a key, a bracket inside a
// section name and a non-ASCII section. Every line ends in CR LF so both readers split it the same
// way.
constexpr std::u16string_view handEdited =
    u"loose = before any section\r\n"
    u"[Main]\r\n"
    u"  Language  =  Deutsch  \r\n"
    u"language=second entry of the key\r\n"
    u"\tquoted\t=\t\"  kept blanks  \"\r\n"
    u"single='x'\r\n"
    u"unmatched=\"abc\r\n"
    u"lonequote=\"\r\n"
    u"empty=\r\n"
    u"noequals\r\n"
    u"noequals=shadowed\r\n"
    u";comment=seen as a key\r\n"
    u"a=b=c\r\n"
    u"[colors\r\n"
    u"x=no closing bracket\r\n"
    u"[ spaced ]\r\n"
    u"k=in spaced\r\n"
    u"[a]b]\r\n"
    u"k=last bracket\r\n"
    u"[MAIN]\r\n"
    u"only=second MAIN\r\n"
    u"[Unicode]\r\n"
    u"\u010Cesky=\u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148 \u00A6 `|<t>\r\n";

// The first 20 lookups use only ASCII. The last one needs the Unicode section and is left out for
// the 8-bit files.
const Lookup lookups[] = {
    {u"", u"loose"},         {u"MAIN", u"LANGUAGE"},   {u" main ", u"language"}, {u"main", u"quoted"},
    {u"main", u"single"},    {u"main", u"unmatched"},  {u"main", u"lonequote"},  {u"main", u"empty"},
    {u"main", u"noequals"},  {u"main", u";comment"},   {u"main", u"a"},          {u"main", u"[colors"},
    {u"main", u"x"},         {u"colors", u"x"},        {u"spaced", u"k"},        {u" spaced ", u"k"},
    {u"a]b", u"k"},          {u"main", u"only"},       {u"missing", u"k"},       {u"main", u"missing"},
    {u"UNICODE", u"\u010Cesky"},
};

// Presence is compared first, so a value missing on one side is reported once, and the text is
// compared only when both readers found it.
void compareAll(const std::filesystem::path& file, const IniDocument& ours, std::span<const Lookup> which) {
  for (const Lookup& lookup : which) {
    const auto expected = systemValue(file, lookup.section, lookup.key);
    const auto actual = ours.value(lookup.section, lookup.key);
    EXPECT_EQ(actual.has_value(), expected.has_value())
        << "[" << std::string(lookup.section.begin(), lookup.section.end()) << "] "
        << std::string(lookup.key.begin(), lookup.key.end());
    if (actual && expected) {
      EXPECT_EQ(std::u16string(*actual), *expected)
          << "[" << std::string(lookup.section.begin(), lookup.section.end()) << "] "
          << std::string(lookup.key.begin(), lookup.key.end());
    }
  }
}

TEST(ProfileComparison, AHandEditedUtf16FileReadsAsTheSystemReadsIt) {
  const test::ScratchFolder scratch("profile-utf16");
  const auto path = scratch / "hand.ini";
  // Written as UTF-16 LE with a byte order mark, the only fixture that keeps the non-ASCII
  // section.
  writeBytes(path, encodeUtf16LeWithBom(handEdited));
  const auto ours = loadIniFile(test::toUtf16(path));
  ASSERT_TRUE(ours.has_value());
  compareAll(path, *ours, lookups);
}

TEST(ProfileComparison, FilesWithoutAByteOrderMarkOrInUtf8ReadTheSame) {
  const test::ScratchFolder scratch("profile-8bit");
  // Cut before "[Unicode]" so every character is ASCII and takes one byte, alike for the plain and
  // UTF-8 files.
  const std::u16string_view ascii = handEdited.substr(0, handEdited.find(u"[Unicode]"));
  const auto plain = scratch / "plain.ini";
  writeBytes(plain, asciiBytes(ascii));
  compareAll(plain, *loadIniFile(test::toUtf16(plain)), std::span(lookups).first(20));

  // The UTF-8 byte order mark, followed by the same ASCII bytes.
  std::vector<std::byte> utf8{std::byte{0xEF}, std::byte{0xBB}, std::byte{0xBF}};
  for (const std::byte b : asciiBytes(ascii)) utf8.push_back(b);
  const auto withMark = scratch / "utf8.ini";
  writeBytes(withMark, utf8);
  compareAll(withMark, *loadIniFile(test::toUtf16(withMark)), std::span(lookups).first(20));
}

TEST(ProfileComparison, LongValuesAreCutAlike) {
  const test::ScratchFolder scratch("profile-long");
  const auto path = scratch / "long.ini";
  // The 700 unquoted and 600 quoted characters both exceed the limits, checking that the two
  // readers cut them to the same text, quotes included.
  writeBytes(path, encodeUtf16LeWithBom(u"[s]\r\nk=" + std::u16string(700, u'v') + u"\r\nq=\"" +
                                        std::u16string(600, u'w') + u"\"\r\n"));
  const Lookup longLookups[] = {{u"s", u"k"}, {u"s", u"q"}};
  compareAll(path, *loadIniFile(test::toUtf16(path)), longLookups);
}

TEST(ProfileComparison, TheSystemReadsAndExtendsTheFilesTheProgramWrites) {
  const test::ScratchFolder scratch("profile-written");
  const auto path = scratch / "Orvicel.cfg";
  IniDocument config;
  config.setValue(u"MAIN", u"LANGUAGE", u"\u010Ce\u0161tina");
  // A file the program saves must be readable by the system routine with its non-ASCII value
  // intact.
  ASSERT_TRUE(saveIniFile(test::toUtf16(path), config));
  EXPECT_EQ(systemValue(path, u"MAIN", u"LANGUAGE"), u"\u010Ce\u0161tina");

  // The system keeps writing such a file as UTF-16, so nothing is lost.
  ASSERT_TRUE(WritePrivateProfileStringW(L"COLORS", L"NAME", L"\u65E5\u672C", path.wstring().c_str()));
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.wstring().c_str());  // flush the system's cache
  const auto reread = loadIniFile(test::toUtf16(path));
  ASSERT_TRUE(reread.has_value());
  // Both the entry the system added and the program's own entry must read back from the same
  // reread file.
  EXPECT_EQ(reread->value(u"COLORS", u"NAME"), u"\u65E5\u672C");
  EXPECT_EQ(reread->value(u"MAIN", u"LANGUAGE"), u"\u010Ce\u0161tina");
}

}  // namespace
}  // namespace orvicel
