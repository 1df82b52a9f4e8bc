/*
 * Tests UiStringTable, a set of fixed-size UTF-16 buffers that start out holding the built-in
 * English texts. It also tests uiTextEntries, which pairs each buffer with its section, key and
 * English text. The first test checks the rules every entry keeps. The second pins texts and
 * capacities that other tests depend on.
 */
#include "app/language/ui_string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "app/config/ini_values.h"

namespace orvicel {
namespace {

std::string narrowEntryKey(std::u16string_view text) { return std::string(text.begin(), text.end()); }

std::u16string bufferText(std::span<const char16_t> buffer) {
  return std::u16string(buffer.data(), std::find(buffer.begin(), buffer.end(), u'\0') - buffer.begin());
}

TEST(UiStringTable, EveryTextStartsEnglishInItsOwnBuffer) {
  UiStringTable table;
  const std::vector<UiTextEntry> entries = uiTextEntries(table);
  // At least 150 entries are required, which catches a list that is empty or cut short.
  ASSERT_GE(entries.size(), 150u);
  std::set<std::pair<std::u16string, std::u16string>> keys;
  for (const UiTextEntry& entry : entries) {
    // std::set::emplace returns false for a pair already present, so a section/key pair listed
    // twice fails here.
    EXPECT_TRUE(keys.emplace(entry.section, entry.key).second) << "twice: " << narrowEntryKey(entry.key);
    EXPECT_FALSE(entry.english.empty()) << narrowEntryKey(entry.key) << " has no English text";
    // Strictly less than the capacity, so at least one NUL always follows the text.
    EXPECT_LT(entry.english.size(), entry.buffer.size()) << narrowEntryKey(entry.key);
    EXPECT_TRUE(std::equal(entry.english.begin(), entry.english.end(), entry.buffer.begin()))
        << narrowEntryKey(entry.key);
    // Every unit after the English text must be NUL, so no leftover text lies behind the
    // terminator.
    EXPECT_TRUE(std::all_of(entry.buffer.begin() + static_cast<std::ptrdiff_t>(entry.english.size()),
                            entry.buffer.end(), [](char16_t c) { return c == u'\0'; }))
        << narrowEntryKey(entry.key);
    // Each English text must be expressible in an ini file, which is how the English language file
    // is written.
    EXPECT_TRUE(escapeIniText(entry.english).has_value())
        << narrowEntryKey(entry.key) << " cannot be written to a file";
  }
  // The buffers of the entries are the table's own.
  entries.front().buffer[0] = u'X';
  EXPECT_EQ(table.szEvent[0], u'X');
}

TEST(UiStringTable, KeepsTheQuotedEnglishTextsAndCapacities) {
  const UiStringTable table;
  EXPECT_EQ(bufferText(table.szOverwriteProtection), u"Orvicel - overwrite protection");
  EXPECT_EQ(bufferText(table.szWarning), u"Orvicel - Warning!");
  EXPECT_EQ(bufferText(table.szSkippingData), u"Skipping data from sector %I64d to sector %I64d ");
  EXPECT_EQ(bufferText(table.szRAWFilesDir), u"Raw files\\");
  EXPECT_EQ(bufferText(table.szPopupSelectAll), u"Select &all\tCtrl+A");
  EXPECT_EQ(bufferText(table.szSearchCueBanner2), u"  Search...");
  // Built with an explicit length of 99 units, because the filter contains NULs and a pointer-only
  // constructor would stop at the first one.
  EXPECT_EQ(std::u16string(table.szIMG.data(), 99),
            std::u16string(u"Image files (*.dsk, *.img, *.vmdk, *.bin, *.hex)\0*.dsk;*.img;*.vmdk;*.bin;*.hex\0"
                           u"All files (*.*)\0*.*\0",
                           99));
  EXPECT_EQ(table.szIMG[99], u'\0');
  // Index 99 ends the last pattern, and index 100 ends the whole filter list.
  EXPECT_EQ(table.szIMG[100], u'\0') << "a filter ends with two NULs";
  EXPECT_EQ(table.szEvent.size(), 64u);
  EXPECT_EQ(table.szWarning.size(), 128u);
  EXPECT_EQ(table.szUpdateRequest.size(), 256u);
  EXPECT_EQ(table.szIMG.size(), 512u);
  EXPECT_EQ(table.startWindowWarning.size(), 1024u);
}

}  // namespace
}  // namespace orvicel
