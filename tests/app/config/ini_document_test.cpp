/*
 * Tests IniDocument, the program's own INI reader and editor. Lookups on hand-edited files must
 * follow the system profile reader's rules, and values are capped at iniValueLimit. setValue edits
 * a line in place or appends keys and sections, leaving every other line as it was. The fixture
 * mixes CR LF, LF and lone CR endings.
 */
#include "app/config/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvicel {
namespace {

// Blanks, quotes, repeated names, comments and every line ending, as people
// leave them when they edit a file by hand.
constexpr std::u16string_view handEdited =
    u"loose = before any section\r\n"
    u"[Main]\r\n"
    u"  Language  =  Deutsch  \r\n"
    u"language=second entry of the key\r\n"
    u"quoted=\"  kept blanks  \"\r\n"
    u"single='x'\r\n"
    u"unmatched=\"abc\n"
    u"lonequote=\"\r"
    u"empty=\r\n"
    u"noequals\n"
    u"noequals=shadowed by the line above\n"
    u";comment=not a comment to the reader\r\n"
    u"a=b=c\r\n"
    u"[colors\r\n"
    u"x=no closing bracket: an entry of Main\r\n"
    u"[ spaced ]\r\n"
    u"k=in spaced\r\n"
    u"[MAIN]\r\n"
    u"only=in the second MAIN, never read\r\n";

TEST(IniDocument, FindsValuesAsTheProfileReaderDoes) {
  const IniDocument ini(handEdited);
  struct Case {
    std::u16string_view section;
    std::u16string_view key;
    std::optional<std::u16string_view> value;
  };
  // Section and key names match without case and with surrounding blanks ignored. The first entry
  // of a key and the first section of a name win, so "only" in the second MAIN is never found.
  // Matching double or single quotes are stripped with inner blanks kept, while a lone or
  // unmatched quote stays. A line without '=' counts as the key's entry but has no value, which
  // hides the later line. A leading ';' belongs to the key, the value runs from the first '=', and
  // "[colors" without a bracket leaves x in Main.
  const Case cases[] = {
      {u"", u"loose", u"before any section"},
      {u"MAIN", u"LANGUAGE", u"Deutsch"},
      {u" main ", u" language ", u"Deutsch"},
      {u"main", u"quoted", u"  kept blanks  "},
      {u"main", u"single", u"x"},
      {u"main", u"unmatched", u"\"abc"},
      {u"main", u"lonequote", u"\""},
      {u"main", u"empty", u""},
      {u"main", u"noequals", std::nullopt},
      {u"main", u";comment", u"not a comment to the reader"},
      {u"main", u"a", u"b=c"},
      {u" spaced ", u"k", u"in spaced"},
      {u"main", u"only", std::nullopt},
      {u"main", u"x", u"no closing bracket: an entry of Main"},
      {u"colors", u"x", std::nullopt},
      {u"missing", u"k", std::nullopt},
      {u"main", u"missing", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto value = ini.value(c.section, c.key);
    EXPECT_EQ(value, c.value) << std::string(c.section.begin(), c.section.end()) << "/"
                              << std::string(c.key.begin(), c.key.end());
  }
}

TEST(IniDocument, SectionNamesEndAtTheLastBracketWithoutTheirBlanks) {
  // "[a]b]" names its section up to the last bracket, giving "a]b"; "[ ]" trims to an empty name.
  const IniDocument ini(u"[ spaced ]\r\nk=v\r\n[a]b]\r\nk=w\r\n[ ]\r\nk=x\r\n");
  EXPECT_EQ(ini.value(u"spaced", u"k"), u"v");
  EXPECT_EQ(ini.value(u"a]b", u"k"), u"w");
  EXPECT_EQ(ini.keys(u"spaced"), std::vector<std::u16string_view>{u"k"});
}

TEST(IniDocument, ValuesAreCutToTheReadersBuffer) {
  const std::u16string longValue(600, u'v');
  // 600 characters exceed the limit, so only the first iniValueLimit come back.
  const IniDocument ini(u"[s]\nk=" + longValue + u"\n");
  EXPECT_EQ(ini.value(u"s", u"k")->size(), iniValueLimit);
}

TEST(IniDocument, ChangesKeepEveryOtherLine) {
  IniDocument ini(u"; written by hand\r\n[MAIN]\r\n  LANGUAGE = Deutsch\r\n\r\n[COLORS]\r\nDELETED=#808080\r\n");
  EXPECT_TRUE(ini.setValue(u"main", u"language", u"English"));
  EXPECT_TRUE(ini.setValue(u"MAIN", u"NEW", u"1"));
  EXPECT_TRUE(ini.setValue(u"EXTRA", u"K", u"v"));
  // The changed key keeps its indent but loses the blanks round '=' and its value. A new key goes
  // right after the section's last entry, before the blank line. A new section is appended after a
  // blank line, everything with CR LF.
  EXPECT_EQ(ini.text(),
            u"; written by hand\r\n[MAIN]\r\n  LANGUAGE=English\r\nNEW=1\r\n\r\n[COLORS]\r\nDELETED=#808080\r\n"
            u"\r\n[EXTRA]\r\nK=v\r\n");
  // Parsing the written text again proves the edit reads back as set.
  EXPECT_EQ(IniDocument(ini.text()).value(u"MAIN", u"LANGUAGE"), u"English");
}

TEST(IniDocument, AnEmptyDocumentGainsItsFirstSectionWithoutABlankLine) {
  IniDocument ini;
  EXPECT_TRUE(ini.setValue(u"MAIN", u"LANGUAGE", u"English"));
  // Without earlier text there is no blank line before the first section header.
  EXPECT_EQ(ini.text(), u"[MAIN]\r\nLANGUAGE=English\r\n");
}

TEST(IniDocument, RefusesAValueThatWouldBreakItsLine) {
  IniDocument ini(u"[s]\r\nk=old\r\n");
  // A value with CR or LF is refused, and the document is left as it was, so no extra key can be
  // slipped in.
  EXPECT_FALSE(ini.setValue(u"s", u"k", u"new\r\ninjected=1"));
  EXPECT_FALSE(ini.setValue(u"s", u"k", u"x\ny"));
  EXPECT_EQ(ini.value(u"s", u"k"), u"old");
  EXPECT_EQ(ini.value(u"s", u"injected"), std::nullopt);
}

}  // namespace
}  // namespace orvicel
