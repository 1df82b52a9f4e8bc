/*
 * Tests the registry text values under a throw-away key made by TestRegistryKey. It covers
 * round-tripping the folder values, reads of values that are missing, too long or not text, and
 * the key the program uses. writtenText hands each reader a buffer of the given capacity, and its
 * text is compared.
 */
#include "app/config/win32/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/app/config/win32/test_registry_key.h"
#include "tests/support/written_text.h"

namespace orvicel::win32 {
namespace {

using test::TestRegistryKey;
using test::writtenText;

TEST(Registry, FoldersRoundTrip) {
  const TestRegistryKey registry;
  const std::u16string settings = u"D:\\Orvicel settings \u010Ce\u0161tina\\";
  ASSERT_TRUE(writeRegistryText(registry.key(), settingsFolderValue, settings));
  ASSERT_TRUE(writeRegistryText(registry.key(), temporaryFolderValue, u"E:\\Temp\\"));
  ASSERT_TRUE(writeRegistryText(registry.key(), settingsFolderOverrideValue, u"F:\\Managed\\"));
  // All three folder values share one key, and each reads back unchanged, non-ASCII characters
  // included.
  for (const auto& [name, expected] : {std::pair{settingsFolderValue, settings},
                                       std::pair{temporaryFolderValue, std::u16string(u"E:\\Temp\\")},
                                       std::pair{settingsFolderOverrideValue, std::u16string(u"F:\\Managed\\")}}) {
    EXPECT_EQ(writtenText(512, [&](std::span<char16_t> out) { EXPECT_TRUE(readRegistryText(registry.key(), name, out)); }),
              expected);
  }
  // An empty string is stored as a value and read back empty, not treated as missing.
  ASSERT_TRUE(writeRegistryText(registry.key(), settingsFolderValue, u""));
  EXPECT_EQ(writtenText(512, [&](std::span<char16_t> out) { readRegistryText(registry.key(), settingsFolderValue, out); }),
            u"") << "an empty value is how a folder is switched off";
}

TEST(Registry, AMissingValueLeavesTheBufferAloneAndCreatesNothing) {
  const TestRegistryKey registry;
  // The buffer holds "kept" so a failed read can be seen to have written nothing.
  std::array<char16_t, 8> buffer{u'k', u'e', u'p', u't'};
  EXPECT_FALSE(readRegistryText(registry.key(), settingsFolderValue, buffer));
  EXPECT_EQ(std::u16string(buffer.data()), u"kept");
  EXPECT_FALSE(registry.exists()) << "reading must not create the key";
  // A write creates the key through another value, and reading the missing value still fails and
  // leaves the buffer.
  ASSERT_TRUE(writeRegistryText(registry.key(), temporaryFolderValue, u"E:\\"));
  EXPECT_FALSE(readRegistryText(registry.key(), settingsFolderValue, buffer));
  EXPECT_EQ(std::u16string(buffer.data()), u"kept");
}

TEST(Registry, ALongValueIsCutToTheBuffer) {
  const TestRegistryKey registry;
  const std::u16string longPath = u"C:\\" + std::u16string(700, u'x') + u"\\";
  ASSERT_TRUE(writeRegistryText(registry.key(), settingsFolderValue, longPath));
  // A value longer than the 512-character buffer yields its first 511 characters plus the
  // terminator.
  EXPECT_EQ(writtenText(512, [&](std::span<char16_t> out) { readRegistryText(registry.key(), settingsFolderValue, out); }),
            longPath.substr(0, 511));
}

TEST(Registry, OnlyTextValuesAreRead) {
  const TestRegistryKey registry;
  ASSERT_TRUE(writeRegistryText(registry.key(), temporaryFolderValue, u"E:\\"));  // creates the key
  HKEY key = nullptr;
  // Opened directly so values can be stored in kinds that writeRegistryText does not produce.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, registry.widePath(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  const DWORD number = 0x3A0043;  // "C:" as UTF-16, without a terminator
  RegSetValueExW(key, L"sp", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
  const wchar_t unterminated[2] = {L'D', L':'};
  RegSetValueExW(key, L"tp", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), sizeof(unterminated));
  RegCloseKey(key);
  std::array<char16_t, 16> buffer{u'k'};
  // A number value is refused even though its bytes could pass for text, and the buffer keeps its
  // 'k'.
  EXPECT_FALSE(readRegistryText(registry.key(), settingsFolderValue, buffer));
  EXPECT_EQ(buffer[0], u'k');
  EXPECT_EQ(writtenText(16, [&](std::span<char16_t> out) { readRegistryText(registry.key(), temporaryFolderValue, out); }),
            u"D:") << "a stored text without its terminator still ends where it was stored";
}

TEST(Registry, TheProgramKeepsItsFoldersUnderItsOwnKey) {
  const RegistryKey key = programRegistryKey();
  // The program's folders live under HKEY_CURRENT_USER.
  EXPECT_EQ(key.root, HKEY_CURRENT_USER);
  EXPECT_EQ(key.path, u"Software\\ov");
}

}  // namespace
}  // namespace orvicel::win32
