/*
 * Checks the configuration file. Text files are decoded by their byte-order mark, or as
 * Windows-1250 without one. The file is written as UTF-16LE with a mark, and the language,
 * colours, web pages and update server are read back, with defaults kept for missing keys. Values
 * that are not web addresses, or that fail the server checks, are refused, and paths that do not
 * fit their buffer are left empty. Files go into scratch folders; the settings folder is passed
 * with a trailing separator, as folderOf builds it.
 */
#include "app/config/config_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/config/ini_file.h"
#include "app/config/path_join.h"
#include "app/config/text_file_encoding.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// Plain ints are easier to write than std::byte literals; each value is narrowed to one byte.
std::vector<std::byte> bytesOf(std::initializer_list<int> values) {
  std::vector<std::byte> bytes;
  for (const int v : values) bytes.push_back(static_cast<std::byte>(v));
  return bytes;
}

std::vector<std::byte> fileBytes(const std::filesystem::path& path) {
  // Binary mode keeps line ends untranslated, so the bytes are exactly those on disk.
  std::ifstream file(path, std::ios::binary);
  std::vector<char> chars((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<std::byte>(chars[i]);
  return bytes;
}

// The settings folder as the program keeps it: with a trailing separator.
std::u16string folderOf(const test::ScratchFolder& scratch) {
  return test::toUtf16(scratch.path()) + static_cast<char16_t>(std::filesystem::path::preferred_separator);
}

TEST(TextFileEncoding, ReadsEveryByteOrderMarkAndWindows1250WithoutOne) {
  struct Case {
    std::vector<std::byte> bytes;
    std::u16string text;
  };
  // FF FE selects little-endian UTF-16, FE FF big-endian and EF BB BF UTF-8. Without a mark,
  // Windows-1250 maps C8 to C with caron and 8A to S with caron. An empty input gives empty text.
  const Case cases[] = {
      {bytesOf({0xFF, 0xFE, 'a', 0, 0x0C, 0x01}), u"a\u010C"},
      {bytesOf({0xFE, 0xFF, 0, 'a', 0x01, 0x0C}), u"a\u010C"},
      {bytesOf({0xEF, 0xBB, 0xBF, 'a', 0xC4, 0x8C}), u"a\u010C"},
      {bytesOf({'a', 0xC8, 0x8A}), u"a\u010C\u0160"},
      {bytesOf({0xFF, 0xFE, 'a', 0, 'b'}), u"a"},  // an odd last byte is no character
      {bytesOf({}), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeTextFile(c.bytes), c.text);
  // Encoding writes the FF FE mark and then each unit low byte first, the form the first case
  // decodes.
  const std::vector<std::byte> encoded = encodeUtf16LeWithBom(u"a\u010C");
  EXPECT_EQ(encoded, bytesOf({0xFF, 0xFE, 'a', 0, 0x0C, 0x01}));
}

TEST(ConfigFile, IsWrittenAsUtf16WithAByteOrderMarkSoThatEveryLanguageNameSurvives) {
  const test::ScratchFolder scratch("config-utf16");
  DisplayColors colors = defaultDisplayColors(0);
  // One colour is changed, so the read-back must carry a value that is not the default.
  colors[DisplayColor::deleted] = 0x00112233;
  // The Czech and Japanese letters in this name fit no single-byte code page, so only a Unicode
  // file keeps them.
  ASSERT_TRUE(saveConfiguration(folderOf(scratch), u"\u010Ce\u0161tina \u65E5\u672C\u8A9E", colors, WebPages{}));

  const std::vector<std::byte> bytes = fileBytes(scratch / "Orvicel.cfg");
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], std::byte{0xFF});
  EXPECT_EQ(bytes[1], std::byte{0xFE});

  const auto config = loadIniFile(test::toUtf16(scratch / "Orvicel.cfg"));
  ASSERT_TRUE(config.has_value());
  std::array<char16_t, 128> language{};
  readConfiguredLanguage(*config, language);
  EXPECT_EQ(std::u16string(language.data()), u"\u010Ce\u0161tina \u65E5\u672C\u8A9E");
  // Reading starts from different defaults, so every colour must come from the file to match.
  DisplayColors read = defaultDisplayColors(0x00FFFFFF);
  readConfiguredColors(*config, read);
  EXPECT_EQ(read.values, colors.values);
}

TEST(ConfigFile, ListsTheColoursInTheirOrderAndKeepsWhatElseTheFileHolds) {
  const test::ScratchFolder scratch("config-order");
  const std::u16string folder = folderOf(scratch);
  std::array<char16_t, 512> path{};
  ASSERT_TRUE(configFilePath(folder, path));
  // The unknown WINDOW key is written first; saving must keep it and replace LANGUAGE where it
  // stands.
  IniDocument existing(u"[MAIN]\r\nLANGUAGE=Deutsch\r\nWINDOW=kept\r\n");
  ASSERT_TRUE(saveIniFile(path.data(), existing));

  const DisplayColors colors = defaultDisplayColors(0);
  WebPages pages;
  pages.help = u"https://help.example/";
  pages.review = u"https://review.example/";
  ASSERT_TRUE(saveConfiguration(folder, u"English", colors, pages));
  ASSERT_TRUE(saveConfiguration(folder, u"English", colors, pages)) << "saving again must replace, not add";
  // MAIN keeps its lines in order and gains the page keys after them. A blank line precedes
  // COLORS, whose keys follow a fixed order as #RRGGBB.
  EXPECT_EQ(loadIniFile(path.data())->text(),
            u"[MAIN]\r\nLANGUAGE=English\r\nWINDOW=kept\r\n"
            u"HELP_PAGE=https://help.example/\r\nREVIEW_PAGE=https://review.example/\r\n\r\n[COLORS]\r\n"
            u"DELETED=#808080\r\nEXISTING=#000000\r\nOVERWRITTEN=#FF0000\r\nNOTDETECTED=#FF00FF\r\n"
            u"COMPRESSED=#0000FF\r\nENCRYPTED=#0D9213\r\nSPECIAL=#800040\r\n");
}

TEST(ConfigFile, MissingKeysKeepTheDefaults) {
  const IniDocument config(u"[COLORS]\r\nSPECIAL=#010203\r\n");
  DisplayColors colors = defaultDisplayColors(0);
  readConfiguredColors(config, colors);
  DisplayColors expected = defaultDisplayColors(0);
  // #010203 reads red 01, green 02 and blue 03, held with red in the low byte as 0x030201.
  expected[DisplayColor::special] = 0x030201;
  EXPECT_EQ(colors.values, expected.values);
  // A language already in the buffer stays when the file has no LANGUAGE key.
  std::array<char16_t, 128> language{u'E', u'n'};
  readConfiguredLanguage(config, language);
  EXPECT_EQ(std::u16string(language.data()), u"En");
}

// The pages are opened by the shell, which runs a program as readily as it
// shows a page: only web addresses are taken from the file.
TEST(ConfigFile, TakesOnlyWebAddressesForThePages) {
  struct Case {
    const char16_t* configured;
    const char16_t* taken;
  };
  // The 20-unit prefix plus 490 letters make 510 units, the longest value taken; one more unit is
  // refused rather than cut.
  const std::u16string longest = u"https://orvicel.com/" + std::u16string(510 - 20, u'a');
  const std::u16string tooLong = longest + u"b";
  const Case cases[] = {
      {u"https://example.org/help", u"https://example.org/help"},
      {u"HTTP://example.org", u"HTTP://example.org"},
      {u"http://", nullptr},
      {u"C:\\Windows\\notepad.exe", nullptr},
      {u"file:///C:/Windows/notepad.exe", nullptr},
      {u"shell:RecycleBinFolder", nullptr},
      {u"https://example.org/a b", nullptr},
      {u"https://example.org/<t>x", nullptr},  // a TAB once unescaped
      {u"", nullptr},
      {longest.c_str(), longest.c_str()},
      {tooLong.c_str(), nullptr},  // cut at the buffer, it would name another page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.configured, c.configured + std::char_traits<char16_t>::length(c.configured)));
    const IniDocument config(u"[MAIN]\r\nHELP_PAGE=" + std::u16string(c.configured) + u"\r\n");
    WebPages pages;
    readConfiguredWebPages(config, pages);
    // A refused value leaves the help page at the default of a fresh WebPages.
    EXPECT_EQ(pages.help, c.taken != nullptr ? c.taken : WebPages{}.help);
    EXPECT_EQ(pages.review, WebPages{}.review) << "a missing key keeps its default";
  }
}

TEST(ConfigFile, ReadsTheUpdatePagesAndServerOnlyWhenTheyPassTheirChecks) {
  struct Case {
    const char16_t* key;
    const char16_t* configured;
    bool taken;
  };
  // Pages must be web addresses. The server must be a bare, non-empty host name with no path, user
  // part or leading dash. The object must be a path that starts with a slash and has no space.
  const Case cases[] = {
      {u"DOWNLOAD_PAGE", u"https://mirror.example/get", true},
      {u"DOWNLOAD_PAGE", u"cmd.exe", false},
      {u"PRODUCT_PAGE", u"https://mirror.example/", true},
      {u"UPDATE_SERVER", u"updates.mirror-1.example", true},
      {u"UPDATE_SERVER", u"evil.example/path", false},
      {u"UPDATE_SERVER", u"user@host.example", false},
      {u"UPDATE_SERVER", u"-flag", false},
      {u"UPDATE_SERVER", u"", false},
      {u"UPDATE_OBJECT", u"/v/notice.txt", true},
      {u"UPDATE_OBJECT", u"notice.txt", false},
      {u"UPDATE_OBJECT", u"/a b", false},
  };
  for (const Case& c : cases) {
    const std::u16string key(c.key);
    const std::u16string value(c.configured);
    SCOPED_TRACE(std::string(key.begin(), key.end()) + "=" + std::string(value.begin(), value.end()));
    const IniDocument config(u"[MAIN]\r\n" + key + u"=" + value + u"\r\n");
    WebPages pages;
    readConfiguredWebPages(config, pages);
    UpdateServer server;
    readConfiguredUpdateServer(config, server);
    // Picks the field the case's key fills, and below it that field's default for a refused value.
    const std::u16string read = key == u"DOWNLOAD_PAGE" ? pages.download
                                : key == u"PRODUCT_PAGE" ? pages.product
                                : key == u"UPDATE_SERVER" ? server.host
                                                          : server.object;
    const std::u16string fallback = key == u"DOWNLOAD_PAGE" ? WebPages{}.download
                                    : key == u"PRODUCT_PAGE" ? WebPages{}.product
                                    : key == u"UPDATE_SERVER" ? UpdateServer{}.host
                                                              : UpdateServer{}.object;
    EXPECT_EQ(read, c.taken ? value : fallback);
  }
}

TEST(ConfigFile, OnlyHttpsAddressesAreSecure) {
  EXPECT_TRUE(isSecureWebAddress(u"https://orvicel.example/"));
  EXPECT_TRUE(isSecureWebAddress(u"HTTPS://orvicel.example/"));
  EXPECT_FALSE(isSecureWebAddress(u"http://orvicel.example/"));
  // An https scheme with nothing after it, or with a space in the rest, is refused.
  EXPECT_FALSE(isSecureWebAddress(u"https://"));
  EXPECT_FALSE(isSecureWebAddress(u"https://a b"));
  EXPECT_FALSE(isSecureWebAddress(u"file:///C:/x.exe"));
}

TEST(ConfigFile, NoSettingsFolderMeansNoFile) {
  // The buffer starts non-empty to show that a failed call clears it.
  std::array<char16_t, 512> path{u'x'};
  EXPECT_FALSE(configFilePath(u"", path));
  EXPECT_EQ(path[0], u'\0');
  EXPECT_FALSE(saveConfiguration(u"", u"English", defaultDisplayColors(0), WebPages{}));
}

TEST(ConfigFile, AMissingOrOversizedFileIsNotRead) {
  const test::ScratchFolder scratch("config-limits");
  EXPECT_FALSE(loadIniFile(test::toUtf16(scratch / "missing.cfg")).has_value());
  {
    std::ofstream big(scratch / "big.cfg", std::ios::binary);
    // Seeking to iniFileLimit and writing one byte makes the file one byte larger than the limit.
    big.seekp(static_cast<std::streamoff>(iniFileLimit));
    big.put('x');
  }
  EXPECT_FALSE(loadIniFile(test::toUtf16(scratch / "big.cfg")).has_value());
}

TEST(PathJoin, APathThatDoesNotFitIsNoPathAtAll) {
  std::array<char16_t, 16> path{};
  // The 7-unit folder and 7-unit name make 14 units, which fit 16 with the terminator. Adding .cfg
  // makes 18, so the call fails and leaves the path empty.
  EXPECT_TRUE(joinPath(path, {u"C:\\cfg\\", u"Orvicel"}));
  EXPECT_EQ(std::u16string(path.data()), u"C:\\cfg\\Orvicel");
  EXPECT_FALSE(joinPath(path, {u"C:\\cfg\\", u"Orvicel.cfg"}));
  EXPECT_EQ(path[0], u'\0');
  std::array<char16_t, 32> configPath{};
  // The folder alone takes 29 of the 32 units, leaving too little for the file name.
  EXPECT_FALSE(configFilePath(u"C:\\a folder with a long name\\", configPath));
  EXPECT_EQ(configPath[0], u'\0');
}

}  // namespace
}  // namespace orvicel
