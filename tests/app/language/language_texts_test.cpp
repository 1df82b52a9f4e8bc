/*
 * Tests the functions that turn language files into program texts. applyLanguage copies texts from
 * a language document into a UiStringTable. languageFilePath builds
 * <folder>language\<name><extension> inside a fixed buffer. loadLanguageTexts loads a named
 * language file, or English when that fails, and listLanguageNames lists the .lng files of a
 * folder. The LanguageFolder fixture makes a scratch folder with an empty language subfolder.
 * writeFile writes the files there as UTF-16 little-endian with a byte order mark.
 */
#include "app/language/language_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/config/ini_file.h"
#include "app/language/language_files.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// Returns the text up to the first NUL, or the whole buffer when it holds none.
std::u16string appliedText(std::span<const char16_t> buffer) {
  return std::u16string(buffer.data(), std::find(buffer.begin(), buffer.end(), u'\0') - buffer.begin());
}

TEST(ApplyLanguage, TakesEachTextFromItsSectionCutToItsBuffer) {
  UiStringTable table;
  const std::u16string longText(200, u'w');
  // szPhysicalDrivesString appears under both EXT_STRINGS and WINDOW_SELECT_DRIVE, and only the
  // value in WINDOW_SELECT_DRIVE reaches the table. The #22 key uses U+00A6 to separate its lines.
  const IniDocument language(u"[EXT_STRINGS]\r\n"
                             u"szWarning=Orvicel - Warnung!\r\n"
                             u"szEvent=" + longText + u"\r\n"
                             u"szIMG=Abbilder|*.img\r\n"
                             u"szPhysicalDrivesString=not in this section\r\n"
                             u"szCloseWindow=\r\n"
                             u"[WINDOW_SELECT_DRIVE]\r\n"
                             u"szPhysicalDrivesString=Physische Laufwerke\r\n"
                             u"#22=Achtung\u00A6Zeile zwei\u00A6Zeile drei\r\n");
  applyLanguage(language, table);
  EXPECT_EQ(appliedText(table.szWarning), u"Orvicel - Warnung!");
  // szEvent has 64 units, so 63 of the 200 characters are kept and the last unit stays NUL.
  EXPECT_EQ(appliedText(table.szEvent), std::u16string(63, u'w'));
  // Each '|' of the filter becomes a NUL. "Abbilder|*.img" becomes the 15 units
  // "Abbilder\0*.img\0", and a further NUL at index 15 ends the filter.
  EXPECT_EQ(std::u16string(table.szIMG.data(), 15), std::u16string(u"Abbilder\0*.img\0", 15));
  EXPECT_EQ(table.szIMG[15], u'\0') << "nothing of the English filter is left behind";
  EXPECT_EQ(appliedText(table.szPhysicalDrivesString), u"Physische Laufwerke");
  // The #22 key of WINDOW_SELECT_DRIVE fills startWindowWarning, and each U+00A6 becomes CR LF.
  EXPECT_EQ(appliedText(table.startWindowWarning), u"Achtung\r\nZeile zwei\r\nZeile drei");
  // A default-constructed UiStringTable supplies the built-in text to compare with.
  EXPECT_EQ(appliedText(table.szCloseWindow), appliedText(UiStringTable{}.szCloseWindow))
      << "an empty value keeps the text";
  EXPECT_EQ(appliedText(table.szUp), u"Up") << "a missing key keeps the text";
}

TEST(ApplyLanguage, UsesATranslatedFormatOnlyWhenItTakesTheSameArguments) {
  struct Case {
    std::u16string_view translated;
    std::u16string_view result;
  };
  // The built-in text, which stays whenever a translation is refused.
  const std::u16string_view english = u"Skipping data from sector %I64d to sector %I64d ";
  const Case cases[] = {
      {u"Sektoren %I64d bis %I64d werden uebersprungen", u"Sektoren %I64d bis %I64d werden uebersprungen"},
      {u"Sektoren %s bis %I64d", english},
      {u"Sektoren %I64d bis %I64d %I64d", english},
      {u"Sektor %n", english},
  };
  for (const Case& c : cases) {
    UiStringTable table;
    applyLanguage(IniDocument(u"[EXT_STRINGS]\r\nszSkippingData=" + std::u16string(c.translated) + u"\r\n"), table);
    EXPECT_EQ(appliedText(table.szSkippingData), c.result);
  }
}

TEST(ApplyLanguage, ANewLanguageStartsFromEnglishNotFromThePreviousOne) {
  UiStringTable table;
  // The second call must reset the table to English before applying its own texts, so szUp comes
  // back as "Up".
  applyLanguage(IniDocument(u"[EXT_STRINGS]\r\nszUp=Nach oben\r\n"), table);
  applyLanguage(IniDocument(u"[EXT_STRINGS]\r\nszBack=Retour\r\n"), table);
  EXPECT_EQ(appliedText(table.szUp), u"Up");
  EXPECT_EQ(appliedText(table.szBack), u"Retour");
}

TEST(LanguageFiles, PathsAreBuiltWithinTheirBuffersOrNotAtAll) {
  // 40 units: "C:\Orvicel\language\Deutsch.lng" is 31 units plus the terminator, so it fits.
  std::array<char16_t, 40> path{};
  EXPECT_TRUE(languageFilePath(u"C:\\Orvicel\\", u"Deutsch", languageFileExtension, path));
  EXPECT_EQ(std::u16string(path.data()), u"C:\\Orvicel\\language\\Deutsch.lng");
  EXPECT_TRUE(languageFilePath(u"/opt/orvicel/", u"polski", highlightedFlagIconExtension, path));
  EXPECT_EQ(std::u16string(path.data()), u"/opt/orvicel/language/polski-H.ico");
  // These names are refused: one too long for 40 units, "..", one with a backslash, one with a
  // colon, and an empty one. Setting path[0] to 'x' first shows that each refusal leaves the
  // buffer holding an empty string.
  for (const std::u16string_view name : {u"Portugu\u00eas (Brasil) with a long name", u"..", u"a\\b", u"c:x", u""}) {
    path[0] = u'x';
    EXPECT_FALSE(languageFilePath(u"C:\\Orvicel\\", name, languageFileExtension, path));
    EXPECT_EQ(path[0], u'\0');
  }
  // An empty program folder is refused as well.
  EXPECT_FALSE(languageFilePath(u"", u"English", languageFileExtension, path));
}

// Writes the byte order mark and then each UTF-16 unit low byte first, the same layout the shipped
// English file is checked for.
void writeFile(const std::filesystem::path& path, std::u16string_view text) {
  std::ofstream file(path, std::ios::binary);
  file.put(static_cast<char>(0xFF));
  file.put(static_cast<char>(0xFE));
  for (const char16_t c : text) {
    file.put(static_cast<char>(c & 0xFF));
    file.put(static_cast<char>(c >> 8));
  }
}

class LanguageFolder : public ::testing::Test {
 protected:
  LanguageFolder() {
    std::filesystem::create_directory(scratch_.path() / "language");
    // The program folder ends with a separator, the same form the languageFilePath cases use.
    programFolder_ = test::toUtf16(scratch_.path()) + static_cast<char16_t>(std::filesystem::path::preferred_separator);
  }

  test::ScratchFolder scratch_{"language-folder"};
  std::u16string programFolder_;
};

TEST_F(LanguageFolder, LoadsTheNamedLanguageAndFallsBackToEnglish) {
  writeFile(scratch_.path() / "language" / "Deutsch.lng", u"[EXT_STRINGS]\r\nszUp=Nach oben\r\n");
  writeFile(scratch_.path() / "language" / "English.lng", u"[EXT_STRINGS]\r\nszUp=Up from the file\r\n");
  struct Case {
    std::u16string_view asked;
    std::u16string_view name;
    std::u16string_view up;
  };
  // The cases are: an existing language is loaded; an unknown name falls back to English.lng; a
  // name that looks like a path falls back the same way; an empty name falls back too. The name
  // buffer is rewritten to the language actually loaded.
  for (const Case& c : {Case{u"Deutsch", u"Deutsch", u"Nach oben"}, Case{u"Klingon", u"English", u"Up from the file"},
                        Case{u"..\\language\\Deutsch", u"English", u"Up from the file"},
                        Case{u"", u"English", u"Up from the file"}}) {
    // The buffer is zero-filled, so the copied name ends with a NUL.
    std::array<char16_t, 128> name{};
    std::copy(c.asked.begin(), c.asked.end(), name.begin());
    UiStringTable table;
    const LoadedLanguage language = loadLanguageTexts(programFolder_, name, table);
    EXPECT_EQ(std::u16string(name.data()), c.name);
    EXPECT_EQ(appliedText(table.szUp), c.up);
    EXPECT_TRUE(language.path.ends_with(std::u16string(c.name) + u".lng"));
  }
}

TEST_F(LanguageFolder, WithoutAnyLanguageFileTheBuiltInEnglishStays) {
  // With no language files at all, the name is rewritten from "X" to "English", and szUp keeps its
  // built-in text.
  std::array<char16_t, 128> name{u'X'};
  UiStringTable table;
  loadLanguageTexts(programFolder_, name, table);
  EXPECT_EQ(std::u16string(name.data()), u"English");
  EXPECT_EQ(appliedText(table.szUp), u"Up");
}

TEST_F(LanguageFolder, ListsTheLanguageFilesByName) {
  // English.LNG is listed, so the extension is matched ignoring case. The .ico and .txt files and
  // the folder named folder.lng are not listed. The result comes in name order, not in the order
  // the files were made.
  for (const char* name : {"polski.lng", "English.LNG", "Deutsch.lng", "Deutsch.ico", "notes.txt"}) {
    writeFile(scratch_.path() / "language" / name, u"");
  }
  std::filesystem::create_directory(scratch_.path() / "language" / "folder.lng");
  EXPECT_EQ(listLanguageNames(programFolder_), (std::vector<std::u16string>{u"Deutsch", u"English", u"polski"}));
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(listLanguageNames(programFolder_ + u"missing\\").empty());
}

}  // namespace
}  // namespace orvicel
