/*
 * Checks the Windows path helpers. They split a path into folder, file name, title and root, fix
 * trailing backslashes in place, find and copy extensions, sanitize file names, build numbered
 * unique names and shorten a path for display. Routines that write into a span run through
 * writtenText and expectPieces, which also check the length they return. Routines that edit a
 * buffer in place get it from bufferHolding and are read back with textIn.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/path_display.h"
#include "core/path_names.h"
#include "tests/support/written_text.h"

namespace orvicel {
namespace {

using test::bufferHolding;
using test::textIn;
using test::writtenText;

struct PieceCase {
  std::u16string path;
  std::u16string expected;
};

// Runs a piece routine on each path into a 64-unit buffer. It expects both the text left there and
// a return value equal to that text's length. On failure the path is printed with each unit cast
// to char.
void expectPieces(std::size_t (*routine)(std::u16string_view, std::span<char16_t>), const std::vector<PieceCase>& cases) {
  for (const PieceCase& c : cases) {
    EXPECT_EQ(writtenText(64, [&](std::span<char16_t> out) { EXPECT_EQ(routine(c.path, out), c.expected.size()); }),
              c.expected)
        << std::string(c.path.begin(), c.path.end());
  }
}

// The folder keeps its trailing backslash, a drive-relative path keeps only the drive and colon,
// and a bare name has no folder.
TEST(PathNames, FolderOfPath) {
  expectPieces(folderOfPath, {{u"C:\\a\\b.txt", u"C:\\a\\"},
                              {u"C:b.txt", u"C:"},
                              {u"b.txt", u""},
                              {u"\\\\srv\\share\\f", u"\\\\srv\\share\\"}});
}

// Trailing backslashes stay with the last component. A path with neither a backslash nor a drive
// colon yields nothing, and so does a lone pair of backslashes.
TEST(PathNames, FileNameOfPath) {
  expectPieces(fileNameOfPath, {{u"C:\\a\\b.txt", u"b.txt"},
                                {u"C:\\a\\b\\", u"b\\"},
                                {u"C:\\a\\b\\\\", u"b\\\\"},
                                {u"C:b.txt", u"b.txt"},
                                {u"b.txt", u""},
                                {u"\\\\", u""}});
}

// The title drops only the last extension, and a dot in a folder name is not taken for one.
TEST(PathNames, FileTitleOfPath) {
  expectPieces(fileTitleOfPath, {{u"C:\\a\\b.tar.gz", u"b.tar"},
                                 {u"C:\\a.d\\b", u"b"},
                                 {u"b.txt", u"b"},
                                 {u"b", u"b"}});
}

// Roots come back upper-cased, both drive letters and server and share names. A UNC path has a
// root only when a backslash follows the share.
TEST(PathNames, RootOfPath) {
  expectPieces(rootOfPath, {{u"c:\\a\\b", u"C:\\"},
                            {u"c:", u"C:"},
                            {u"\\\\srv\\share\\a", u"\\\\SRV\\SHARE\\"},
                            {u"\\\\srv\\share", u""},
                            {u"a\\b", u""},
                            {u"", u""}});
}

// folderOfPath returns 7, the length of the whole folder, while the 4-unit buffer keeps only its
// first three characters.
TEST(PathNames, PiecesReportTheirWholeLengthWhenCut) {
  EXPECT_EQ(writtenText(4, [](std::span<char16_t> out) { EXPECT_EQ(folderOfPath(u"C:\\abc\\d", out), 7u); }), u"C:\\");
}

// A run of trailing backslashes is cut to one and a missing one is added; a path made only of two
// backslashes stays as it is.
TEST(PathNames, EnsureTrailingBackslashLeavesExactlyOne) {
  const std::vector<PieceCase> cases{{u"C:\\a", u"C:\\a\\"},
                                     {u"C:\\a\\\\\\", u"C:\\a\\"},
                                     {u"C:\\a\\", u"C:\\a\\"},
                                     {u"\\\\", u"\\\\"}};
  for (const PieceCase& c : cases) {
    auto buffer = bufferHolding(c.path, 16);
    EXPECT_TRUE(ensureTrailingBackslash(buffer));
    EXPECT_EQ(textIn(buffer), c.expected);
  }
}

TEST(PathNames, EnsureTrailingBackslashRefusesWhatItCannotDoSafely) {
  auto empty = bufferHolding(u"", 4);
  EXPECT_FALSE(ensureTrailingBackslash(empty));
  auto full = bufferHolding(u"C:\\a", 5);  // no room for the backslash and the terminator
  EXPECT_FALSE(ensureTrailingBackslash(full));
  EXPECT_EQ(textIn(full), u"C:\\a");
  // Two units with no terminator: there is no end of text inside the buffer to add a backslash
  // after.
  std::vector<char16_t> unterminated{u'C', u':'};
  EXPECT_FALSE(ensureTrailingBackslash(unterminated));
}

// The last component is removed together with any trailing backslash. Cutting the root itself, or
// a bare name, leaves empty text.
TEST(PathNames, CutToParentFolder) {
  const std::vector<PieceCase> cases{{u"C:\\a\\b", u"C:\\a\\"},
                                     {u"C:\\a\\b\\", u"C:\\a\\"},
                                     {u"C:\\a", u"C:\\"},
                                     {u"C:\\", u""},
                                     {u"name", u""}};
  for (const PieceCase& c : cases) {
    auto buffer = bufferHolding(c.path, 16);
    cutToParentFolder(buffer);
    EXPECT_EQ(textIn(buffer), c.expected);
  }
}

// extensionOf takes what follows the last dot even when the dot starts the name. findExtension
// treats a leading dot as part of the name, and it tells no extension (nullopt) apart from an
// empty one after a final dot.
TEST(PathNames, Extensions) {
  EXPECT_EQ(extensionOf(u"a.b.c"), u"c");
  EXPECT_EQ(extensionOf(u".profile"), u"profile");
  EXPECT_EQ(extensionOf(u"abc"), u"");

  EXPECT_EQ(findExtension(u"a.jpg"), std::optional<std::u16string_view>(u"jpg"));
  EXPECT_EQ(findExtension(u"a."), std::optional<std::u16string_view>(u""));
  EXPECT_EQ(findExtension(u".profile"), std::nullopt);
  EXPECT_EQ(findExtension(u"abc"), std::nullopt);

  // copyExtension follows findExtension here and copies nothing for a name that only starts with a
  // dot.
  expectPieces(copyExtension, {{u"photo.JPG", u"JPG"}, {u"noext", u""}, {u".profile", u""}});
  expectPieces(copyDotExtension, {{u"photo.JPG", u".JPG"}, {u"noext", u""}});
  // A bounded copy: at most what fits, and the whole extension's length.
  EXPECT_EQ(writtenText(3, [](std::span<char16_t> out) { EXPECT_EQ(copyExtension(u"a.jpeg", out), 4u); }), u"jp");
}

// Each listed character, and the control units 0x01 and 0x1F, becomes a space.
TEST(PathNames, SanitizeFileNameBlanksWhatWindowsForbids) {
  auto buffer = bufferHolding(u"a<b>c:d\"e/f\\g|h?i*j\x01k\x1Fl", 32);
  sanitizeFileName(buffer);
  EXPECT_EQ(textIn(buffer), u"a b c d e f g h i j k l");
}

TEST(PathNames, SanitizeFileNameLeavesNoDeviceNameTrailingDotOrEmptyName) {
  // A device name is caught in any case, alone or followed by an extension or a space. Trailing
  // dots and spaces are stripped, and a name left empty becomes "_". Backslashes become spaces, so
  // a path cannot climb out.
  const std::pair<std::u16string, std::u16string> cases[]{
      {u"CON", u"_CON"},
      {u"con.txt", u"_con.txt"},
      {u"Lpt9.tar.gz", u"_Lpt9.tar.gz"},
      {u"AUX .log", u"_AUX .log"},
      {u"COM0", u"COM0"},        // only COM1-COM9 are devices
      {u"CONSOLE", u"CONSOLE"},  // a longer name is an ordinary one
      {u"name. . .", u"name"},
      {u"..", u"_"},
      {u" :: ", u"_"},
      {u"..\\..\\evil", u".. .. evil"},  // no components left
      {u"photo.jpg", u"photo.jpg"},
  };
  for (const auto& [name, expected] : cases) {
    // The buffer is two units longer than the name, room for the added "_" and the terminator. The
    // return value is the new length.
    auto buffer = bufferHolding(name, name.size() + 2);
    EXPECT_EQ(sanitizeFileName(buffer), expected.size()) << std::string(name.begin(), name.end());
    EXPECT_EQ(textIn(buffer), expected) << std::string(name.begin(), name.end());
  }
  // Without room for the "_" it replaces the first character.
  auto full = bufferHolding(u"NUL", 4);
  sanitizeFileName(full);
  EXPECT_EQ(textIn(full), u"_UL");
}

// The number goes before the last extension of the file name, zero-padded to at least three
// digits: 7 gives [007], while 1234 stays [1234]. With no extension, only a leading-dot one, or an
// empty one after a final dot, the number goes at the end. An empty path gives empty text.
TEST(PathNames, UniqueNumberedNameNumbersTheFileNameOnly) {
  struct Case {
    std::u16string path;
    std::uint32_t number;
    std::u16string expected;
  };
  const std::vector<Case> cases{
      {u"C:\\out\\a.jpg", 7, u"C:\\out\\a[007].jpg"},
      {u"C:\\out\\a.tar.gz", 1234, u"C:\\out\\a.tar[1234].gz"},
      {u"C:\\my.folder\\README", 7, u"C:\\my.folder\\README[007]"},  // not before the folder's dot
      {u"C:\\out\\.profile", 12, u"C:\\out\\.profile[012]"},
      {u"C:\\out\\a.", 1, u"C:\\out\\a.[001]"},
      {u"a.b", 5, u"a[005].b"},
      {u"", 1, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writtenText(64, [&](std::span<char16_t> out) { uniqueNumberedName(c.path, c.number, out); }), c.expected)
        << std::string(c.path.begin(), c.path.end());
  }
}

TEST(PathDisplay, ShortensToRootAndTheLongestTailThatFits) {
  struct Case {
    std::u16string path;
    std::size_t maximum;
    std::u16string expected;
  };
  const std::vector<Case> cases{
      {u"C:\\short.txt", 20, u"C:\\short.txt"},
      {u"C:\\Users\\Bob\\Documents\\Photos\\img.jpg", 30, u"C:\\...\\Photos\\img.jpg"},
      {u"C:\\Users\\Bob\\Documents\\Photos\\img.jpg", 31, u"C:\\...\\Documents\\Photos\\img.jpg"},
      {u"\\\\server\\share\\very\\long\\path\\file.txt", 25, u"\\\\server\\...\\file.txt"},
      {u"relative\\folder\\deeper\\file.txt", 20, u"...\\deeper\\file.txt"},
      {u"C:\\averyveryverylongfilename.txt", 20, u"C:\\averyveryveryl..."},
      {u"C:\\abc", 2, u"C:"},
  };
  for (const Case& c : cases) {
    const std::u16string shortened =
        writtenText(64, [&](std::span<char16_t> out) { shortenPathForDisplay(c.path, c.maximum, out); });
    EXPECT_EQ(shortened, c.expected) << std::string(c.path.begin(), c.path.end());
    EXPECT_LE(shortened.size(), c.maximum);
  }
}

}  // namespace
}  // namespace orvicel
