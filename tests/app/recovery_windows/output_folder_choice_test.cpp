// The output-folder dialog's decisions: the folder typed, the folder Browse
// proposes, the remembered folders and the refusal texts.
#include <gtest/gtest.h>

#include <string>

#include "app/language/ui_string_table.h"
#include "app/recovery_windows/output_folder_choice.h"

namespace orvicel {
namespace {

// Each case pairs an input with the expected result; the subfolder-name test reuses the same pair
// type.
struct TypedCase {
  std::u16string_view typed;
  std::u16string_view folder;
};

TEST(OutputFolderFromTyped, EndsInABackslashAndDropsSurroundingBlanks) {
  // The trailing backslash is added only once and surrounding blanks are trimmed. A bare "D:"
  // becomes "D:\" and a UNC path keeps its form. Blank or empty input gives an empty folder, not a
  // lone backslash.
  for (const TypedCase c : {TypedCase{u"D:\\Out", u"D:\\Out\\"}, TypedCase{u"D:\\Out\\", u"D:\\Out\\"},
                            TypedCase{u"  E:\\Saved  ", u"E:\\Saved\\"}, TypedCase{u"D:", u"D:\\"},
                            TypedCase{u"\\\\server\\share", u"\\\\server\\share\\"}, TypedCase{u"   ", u""},
                            TypedCase{u"", u""}}) {
    // Building a std::string from the u16 iterators narrows each code unit, which keeps these
    // ASCII cases readable in failure messages.
    EXPECT_EQ(outputFolderFromTyped(c.typed), c.folder) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST(OutputFolderFromTyped, TakesNoMoreThanTheLongestFolder) {
  // The input is 40 characters over the limit. The result keeps exactly maxOutputFolderLength
  // characters and then appends the backslash, so its size is the limit plus one.
  const std::u16string typed(maxOutputFolderLength + 40, u'a');
  const std::u16string folder = outputFolderFromTyped(typed);
  EXPECT_EQ(folder.size(), maxOutputFolderLength + 1);
  EXPECT_EQ(folder.back(), u'\\');
}

TEST(RecoverySubfolderName, NamesTheCurrentFolderWithoutPathCharacters) {
  // The name is the last path component followed by " (RECOVERY)\". A trailing backslash is
  // ignored and a drive root gives its letter. "?" becomes "_", and empty input gives just "
  // (RECOVERY)\".
  for (const TypedCase c : {TypedCase{u"C:\\Photos\\2019", u"2019 (RECOVERY)\\"},
                            TypedCase{u"C:\\Photos\\2019\\", u"2019 (RECOVERY)\\"},
                            TypedCase{u"C:\\", u"C (RECOVERY)\\"}, TypedCase{u"E:", u"E (RECOVERY)\\"},
                            TypedCase{u"C:\\?OCUMENTS", u"_OCUMENTS (RECOVERY)\\"},
                            TypedCase{u"Lost files", u"Lost files (RECOVERY)\\"},
                            TypedCase{u"", u" (RECOVERY)\\"}}) {
    EXPECT_EQ(recoverySubfolderName(c.typed), c.folder) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST(ProposeBrowsedFolder, AppendsTheSubfolderOnlyWhenAsked) {
  // With no subfolder appended, appendedFrom equals the folder's size, which marks an empty tail.
  // With one appended, it is the index where the subfolder starts: "D:\" has 3 characters, so the
  // tail starts at 3.
  const ProposedFolder one = proposeBrowsedFolder(u"D:\\Out", u"C:\\Photos", false);
  EXPECT_EQ(one.folder, u"D:\\Out\\");
  EXPECT_EQ(one.appendedFrom, one.folder.size());

  const ProposedFolder several = proposeBrowsedFolder(u"D:\\", u"C:\\Photos", true);
  EXPECT_EQ(several.folder, u"D:\\Photos (RECOVERY)\\");
  EXPECT_EQ(several.folder.substr(several.appendedFrom), u"Photos (RECOVERY)\\");
}

TEST(ProposesRecoverySubfolder, ForSeveralRowsOrAFolder) {
  // The subfolder is proposed for two or more rows or for a folder row, never for one file.
  EXPECT_FALSE(proposesRecoverySubfolder(1, false));
  EXPECT_TRUE(proposesRecoverySubfolder(2, false));
  EXPECT_TRUE(proposesRecoverySubfolder(1, true));
}

// The duplicate in another case neither moves the older entry to the front nor replaces its
// spelling. The empty folder is not remembered.
TEST(OutputFolderHistory, KeepsEachFolderOnceWhateverItsCaseNewestFirst) {
  OutputFolderHistory history;
  history.remember(u"D:\\Out\\");
  history.remember(u"E:\\Saved\\");
  history.remember(u"d:\\OUT\\");
  history.remember(u"");
  EXPECT_EQ(history.newestFirst(), (std::vector<std::u16string>{u"E:\\Saved\\", u"D:\\Out\\"}));
}

TEST(OutputFolderHistory, ForgetsTheOldestBeyondItsCapacity) {
  // With capacity 2, remembering C pushes out A, the oldest entry.
  OutputFolderHistory history(2);
  history.remember(u"A:\\");
  history.remember(u"B:\\");
  history.remember(u"C:\\");
  EXPECT_EQ(history.newestFirst(), (std::vector<std::u16string>{u"C:\\", u"B:\\"}));
}

TEST(RefusalOf, EveryRefusedVerdictHasItsOwnTextUnderTheProtectionCaption) {
  // allowed yields no refusal. Each of the three refused verdicts gets the protection caption and
  // a non-empty text, and sameVolume uses the please-select-another-drive text.
  EXPECT_FALSE(refusalOf(TargetVerdict::allowed).has_value());
  const std::u16string_view caption = uiStrings.szOverwriteProtection.data();
  std::vector<std::u16string_view> texts;
  for (const TargetVerdict verdict : {TargetVerdict::sameVolume, TargetVerdict::sameDisk, TargetVerdict::undetermined}) {
    const auto refusal = refusalOf(verdict);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->caption, caption);
    EXPECT_FALSE(refusal->text.empty());
    // Each new text is compared with every earlier one, so all three must differ pairwise.
    for (const std::u16string_view seen : texts) EXPECT_NE(refusal->text, seen);
    texts.push_back(refusal->text);
  }
  EXPECT_EQ(refusalOf(TargetVerdict::sameVolume)->text, std::u16string_view(uiStrings.szPleaseSelectAnotherDrive.data()));
}

TEST(OutputDialogTitle, NamesTheEntryAndLowersTheCaptionsFirstLetter) {
  // The caption's first letter is lowered and joined after " - ". A single entry appears as its
  // quoted name.
  EXPECT_EQ(outputDialogTitle(u"Recover", recoveredEntriesText(u"photo.jpg", 1, u"files"), u"Select output path"),
            u"Recover \"photo.jpg\" - select output path");
}

// Several checked entries (a join of two among them) are counted, not
// named by one of them.
TEST(OutputDialogTitle, CountsSeveralEntries) {
  // A count above one gives the number and the word. A count of 0 still names the entry in quotes,
  // as a count of 1 does.
  EXPECT_EQ(outputDialogTitle(u"Recover", recoveredEntriesText(u"photo.jpg", 220, u"files"), u"Select output path"),
            u"Recover 220 files - select output path");
  EXPECT_EQ(recoveredEntriesText(u"a.txt", 2, u"Dateien"), u"2 Dateien");
  EXPECT_EQ(recoveredEntriesText(u"a.txt", 0, u"files"), u"\"a.txt\"");
}

TEST(OutputDialogTitle, IsCutWithoutSplittingACharacter) {
  std::u16string name(117, u'a');  // the first pair straddles the 127th character
  name += u"\U0001F600\U0001F600\U0001F600";
  const std::u16string title = outputDialogTitle(u"Recover", recoveredEntriesText(name, 1, u"files"), u"Select output path");
  // "Recover \"" is 9 code units, and with 117 "a" the title reaches 126. The first emoji's high
  // surrogate would be the 127th unit, so the cut drops the whole pair and the size stays 126
  // rather than ending on a lone high surrogate.
  EXPECT_EQ(title.size(), 126u);
  EXPECT_FALSE(title.back() >= 0xD800 && title.back() <= 0xDBFF);
  EXPECT_EQ(title.rfind(u"Recover \"aaa", 0), 0u);
}

}  // namespace
}  // namespace orvicel
