// The English language file that ships with the program holds every text of
// the UiStringTable exactly as built in (orvicel_write_english_language
// writes them), and no text that the program does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/config/ini_file.h"
#include "app/config/ini_values.h"
#include "app/language/ui_string_table.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

std::string narrowForMessage(std::u16string_view text) { return std::string(text.begin(), text.end()); }

class EnglishLanguageFile : public ::testing::Test {
 protected:
  const std::filesystem::path path_ = test::sourcePath("resources/language/English.lng");
};

TEST_F(EnglishLanguageFile, IsUtf16WithAByteOrderMark) {
  std::ifstream file(path_, std::ios::binary);
  ASSERT_TRUE(file) << path_;
  EXPECT_EQ(file.get(), 0xFF);
  EXPECT_EQ(file.get(), 0xFE);
}

TEST_F(EnglishLanguageFile, HoldsEveryBuiltInTextAsItIs) {
  const auto language = loadIniFile(test::toUtf16(path_));
  ASSERT_TRUE(language.has_value());
  UiStringTable table;
  for (const UiTextEntry& entry : uiTextEntries(table)) {
    std::vector<char16_t> read(entry.buffer.size(), u'\0');
    readIniText(*language, entry.section, entry.key, read);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), entry.buffer.begin()))
        << narrowForMessage(entry.section) << "/" << narrowForMessage(entry.key) << " differs from the built-in text";
  }
}

TEST_F(EnglishLanguageFile, HoldsNoSharedTextThatTheProgramDoesNotKnow) {
  const auto language = loadIniFile(test::toUtf16(path_));
  ASSERT_TRUE(language.has_value());
  UiStringTable table;
  std::set<std::pair<std::u16string, std::u16string>> known;
  for (const UiTextEntry& entry : uiTextEntries(table)) known.emplace(entry.section, entry.key);
  for (const std::u16string_view section :
       {u"EXT_STRINGS", u"WINDOW_SAVING_IMAGE", u"WINDOW_SELECT_DRIVE", u"WINDOW_HDD_SCAN_MODE",
        u"WINDOW_HDD_SCAN_PARTITIONS"}) {
    for (const std::u16string_view key : language->keys(section)) {
      // Window sections also hold their windows' own keys ("#C", "#12").
      if (section != u"EXT_STRINGS" && !key.starts_with(u"sz")) continue;
      EXPECT_TRUE(known.contains({std::u16string(section), std::u16string(key)}))
          << narrowForMessage(section) << "/" << narrowForMessage(key) << " is not a text of the program";
    }
  }
}

}  // namespace
}  // namespace orvicel
