/*
 * Tests win32::loadLanguage. It loads a named language from the test folder into the global
 * uiStrings and the current language. It also loads the language's normal and highlighted flag
 * icons and calls each registered listener with the given window. The destructor restores the
 * built-in English texts, clears the current language and frees the icons, because all of these
 * are global.
 */
#include "app/language/win32/load_language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "app/language/language_texts.h"
#include "tests/app/language/win32/test_language_folder.h"

namespace orvicel::win32 {
namespace {

std::u16string textOf(std::span<const char16_t> buffer) {
  return std::u16string(buffer.data(), std::find(buffer.begin(), buffer.end(), u'\0') - buffer.begin());
}

// Filled by the listener, which records the last window it received and counts its calls; tests
// compare against the count taken before the call.
HWND relocalised = nullptr;
int listenerCalls = 0;

void recordListener(HWND window) {
  relocalised = window;
  ++listenerCalls;
}

class LoadLanguage : public ::testing::Test {
 protected:
  ~LoadLanguage() override {
    applyLanguage(IniDocument{}, uiStrings);
    setCurrentLanguage({});
    destroyLanguageFlagIcons();
  }

  test::TestLanguageFolder folder_;
};

TEST_F(LoadLanguage, SwitchesTextsFlagsAndTellsTheOpenWindows) {
  folder_.addLanguage(u"Deutsch", IniDocument(u"[EXT_STRINGS]\r\nszUp=Nach oben\r\n[WINDOW_LANG]\r\n#C=Sprache\r\n"));
  folder_.addFlag(u"Deutsch", RGB(0, 0, 0), RGB(221, 0, 0), RGB(255, 206, 0));
  // The static flag makes sure the listener is added only on the first run of this test in the
  // process.
  static bool registered = false;
  if (!registered) addLanguageListener(recordListener);
  registered = true;
  const int callsBefore = listenerCalls;

  std::array<char16_t, 128> name{u'D', u'e', u'u', u't', u's', u'c', u'h'};
  // A made-up handle; the test only checks that the listener receives it.
  const HWND window = reinterpret_cast<HWND>(0x1234);
  loadLanguage(name, window);
  EXPECT_EQ(textOf(uiStrings.szUp), u"Nach oben");
  EXPECT_EQ(currentLanguage().texts.value(u"WINDOW_LANG", u"#C"), u"Sprache");
  EXPECT_NE(languageFlagIcon(false), nullptr);
  EXPECT_NE(languageFlagIcon(true), nullptr);
  EXPECT_EQ(listenerCalls, callsBefore + 1);
  EXPECT_EQ(relocalised, window);

  std::array<char16_t, 128> deleted{u'K', u'l', u'i', u'n', u'g', u'o', u'n'};
  // Klingon has no file, and this folder has no English.lng. So the name becomes "English", the
  // built-in texts return and no flag is loaded.
  loadLanguage(deleted, nullptr);
  EXPECT_EQ(std::u16string(deleted.data()), u"English") << "a language whose file is gone becomes English";
  EXPECT_EQ(textOf(uiStrings.szUp), u"Up");
  EXPECT_EQ(languageFlagIcon(false), nullptr) << "no flag for a language without one";
  EXPECT_EQ(relocalised, nullptr);
}

TEST_F(LoadLanguage, EnglishComesWithItsFlags) {
  folder_.addEnglish();
  std::array<char16_t, 128> name{u'E', u'n', u'g', u'l', u'i', u's', u'h'};
  loadLanguage(name, nullptr);
  // Both the normal and the highlighted flag come from the shipped English icons. GetIconInfo
  // hands out bitmaps that the caller must delete.
  for (const bool highlighted : {false, true}) {
    const HICON flag = languageFlagIcon(highlighted);
    ASSERT_NE(flag, nullptr) << highlighted;
    ICONINFO parts{};
    ASSERT_TRUE(GetIconInfo(flag, &parts));
    BITMAP colour{};
    GetObjectW(parts.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, 16);
    EXPECT_EQ(colour.bmHeight, 16);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
  }
}

}  // namespace
}  // namespace orvicel::win32
