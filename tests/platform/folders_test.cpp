/*
 * Tests the folder and path calls of platform/folders against the real file system: listing,
 * creating single folders and whole trees, removing, renaming, existence queries, and the
 * temporary and executable folders. Most fixtures are made and checked through the standard
 * library and the test_files helpers, so the calls under test do not check themselves, and most
 * tests work inside their own ScratchFolder. Paths reach the platform calls as UTF-16 through
 * toUtf16, with names that need two-byte, three-byte and surrogate-pair encodings. Failures are
 * compared by SystemErrorKind, so the expectations hold whatever raw error code the platform
 * reports.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "tests/platform/test_files.h"
#include "tests/support/test_paths.h"

namespace orvicel::platform {
namespace {

using test::asBytes;
using test::readFileContents;
using test::ScratchFolder;
using test::toUtf16;
using test::writeFileContents;

// Joins a UTF-16 name onto the scratch folder through std::filesystem's own conversion, so the
// name on disk does not depend on the utf.h converters.
std::filesystem::path named(const ScratchFolder& scratch, std::u16string_view name) {
  return scratch.path() / std::filesystem::path(std::u16string(name));
}

// Reduces a status to its portable error kind so the checks below read the same on every platform.
SystemErrorKind errorKind(SystemStatus status) { return kindOfSystemError(status.systemError); }

constexpr std::u16string_view german = u"Grüße.txt";
constexpr std::u16string_view chinese = u"数据恢复";
constexpr std::u16string_view musical = u"\U0001D11E clef.bin";  // outside the BMP: a surrogate pair

TEST(Folders, ListsNonAsciiNamesWithKindSizeAndTime) {
  const ScratchFolder scratch("folders-list");
  // Made through the standard library, so that a name mangled the same way
  // in both directions by our own conversions would still show.
  writeFileContents(named(scratch, german), "12345");
  std::filesystem::create_directory(named(scratch, chinese));
  writeFileContents(named(scratch, musical), "abc");
  // The extra 1234 ticks go past what the date fields set, so the exact tick count has to survive
  // being set and then listed.
  const uint64_t lastWrite = ticksFromDateTime({2023, 3, 4, 5, 6, 7, 890, 0}).value() + 1234;
  {
    // The block closes the file before the folder is listed, so the listing sees the times with no
    // handle open.
    auto file = File::open(toUtf16(named(scratch, musical)), FileOpenMode::readWriteExisting).value();
    ASSERT_TRUE(file.setTimes({std::nullopt, std::nullopt, lastWrite}).ok());
  }

  // No order is assumed for the listing, hence the sort below.
  auto listed = listFolder(toUtf16(scratch.path()));
  ASSERT_TRUE(listed.ok()) << listed.systemError();
  auto entries = std::move(listed).value();
  // Names compare by UTF-16 code unit: 'G' is 0x0047, the Chinese name starts at 0x6570 and the
  // clef's high surrogate is 0xD834, so the order is german, chinese, musical.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, german);
  EXPECT_FALSE(entries[0].isFolder);
  // Five bytes, from "12345".
  EXPECT_EQ(entries[0].size, 5u);
  EXPECT_EQ(entries[1].name, chinese);
  EXPECT_TRUE(entries[1].isFolder);
  EXPECT_EQ(entries[2].name, musical);
  EXPECT_EQ(entries[2].size, 3u);
  EXPECT_EQ(entries[2].lastWriteTicks, lastWrite);
}

TEST(Folders, ListingAnEmptyOrMissingFolder) {
  const ScratchFolder scratch("folders-list-empty");
  const auto empty = listFolder(toUtf16(scratch.path()));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().empty());
  // An empty folder lists as an empty vector, but a folder that is not there fails with notFound.
  EXPECT_EQ(kindOfSystemError(listFolder(toUtf16(scratch / "missing")).systemError()), SystemErrorKind::notFound);
}

TEST(Folders, CreatedNamesAreTheRealNamesOnDisk) {
  const ScratchFolder scratch("folders-create-names");
  // The reverse of the listing test: made through the platform calls, checked through
  // std::filesystem.
  ASSERT_TRUE(createFolder(toUtf16(named(scratch, chinese))).ok());
  {
    auto file = File::open(toUtf16(named(scratch, musical)), FileOpenMode::createNew).value();
    ASSERT_TRUE(file.write(asBytes("abc")).ok());
  }
  EXPECT_TRUE(std::filesystem::is_directory(named(scratch, chinese)));
  EXPECT_EQ(readFileContents(named(scratch, musical)), "abc");
}

TEST(Folders, CreateFolderRefusesATakenNameAndAMissingParent) {
  const ScratchFolder scratch("folders-create");
  const std::u16string folder = toUtf16(scratch / "folder");
  EXPECT_TRUE(createFolder(folder).ok());
  EXPECT_TRUE(isFolder(folder));
  EXPECT_EQ(errorKind(createFolder(folder)), SystemErrorKind::alreadyExists);
  writeFileContents(scratch / "file", "");
  // A file holding the name counts as taken too, not only a folder.
  EXPECT_EQ(errorKind(createFolder(toUtf16(scratch / "file"))), SystemErrorKind::alreadyExists);
  // createFolder makes one level only; a missing parent gives notFound.
  EXPECT_EQ(errorKind(createFolder(toUtf16(scratch / "missing" / "folder"))), SystemErrorKind::notFound);
}

TEST(Folders, CreateFolderTreeMakesEveryMissingLevel) {
  const ScratchFolder scratch("folders-tree");
  const std::u16string deep = toUtf16(scratch / "a" / "b" / "c");
  EXPECT_TRUE(createFolderTree(deep).ok());
  EXPECT_TRUE(isFolder(deep));
  // Making a tree that already exists succeeds, and so does the same path with a trailing
  // separator.
  EXPECT_TRUE(createFolderTree(deep).ok());
  EXPECT_TRUE(createFolderTree(deep + u"/").ok());

  writeFileContents(scratch / "file", "");
  // A file anywhere on the way, or at the target itself, makes the call fail.
  EXPECT_FALSE(createFolderTree(toUtf16(scratch / "file" / "below")).ok());
  EXPECT_FALSE(createFolderTree(toUtf16(scratch / "file")).ok());
}

TEST(Folders, RemovesFilesAndOnlyEmptyFolders) {
  const ScratchFolder scratch("folders-remove");
  writeFileContents(scratch / "file", "x");
  std::filesystem::create_directory(scratch / "full");
  writeFileContents(scratch / "full" / "inside", "x");

  EXPECT_TRUE(removeFile(toUtf16(scratch / "file")).ok());
  EXPECT_FALSE(pathExists(toUtf16(scratch / "file")));
  // Removing again reports notFound rather than succeeding.
  EXPECT_EQ(errorKind(removeFile(toUtf16(scratch / "file"))), SystemErrorKind::notFound);

  // A folder with something in it is refused and left in place until it has been emptied.
  EXPECT_FALSE(removeEmptyFolder(toUtf16(scratch / "full")).ok());
  EXPECT_TRUE(isFolder(toUtf16(scratch / "full")));
  EXPECT_TRUE(removeFile(toUtf16(scratch / "full" / "inside")).ok());
  EXPECT_TRUE(removeEmptyFolder(toUtf16(scratch / "full")).ok());
  EXPECT_FALSE(pathExists(toUtf16(scratch / "full")));
}

TEST(Folders, RenameMovesButNeverReplaces) {
  const ScratchFolder scratch("folders-rename");
  writeFileContents(scratch / "first", "1");
  writeFileContents(scratch / "second", "2");
  std::filesystem::create_directory(scratch / "folder");

  EXPECT_TRUE(renamePath(toUtf16(scratch / "first"), toUtf16(scratch / "folder" / "moved")).ok());
  EXPECT_FALSE(pathExists(toUtf16(scratch / "first")));
  EXPECT_EQ(readFileContents(scratch / "folder" / "moved"), "1");

  // An existing target is not overwritten: the call fails with alreadyExists and both files keep
  // their contents.
  EXPECT_EQ(errorKind(renamePath(toUtf16(scratch / "second"), toUtf16(scratch / "folder" / "moved"))),
            SystemErrorKind::alreadyExists);
  EXPECT_EQ(readFileContents(scratch / "second"), "2");
  EXPECT_EQ(readFileContents(scratch / "folder" / "moved"), "1");

  // Folders can be renamed too, here onto a name with three-byte UTF-8 characters.
  EXPECT_TRUE(renamePath(toUtf16(scratch / "folder"), toUtf16(named(scratch, chinese))).ok());
  EXPECT_TRUE(isFolder(toUtf16(named(scratch, chinese))));
}

TEST(Folders, ExistsAndIsFolderTellFilesFoldersAndNothing) {
  const ScratchFolder scratch("folders-queries");
  writeFileContents(scratch / "file", "");
  struct {
    std::filesystem::path path;
    bool exists;
    bool folder;
  } const cases[] = {
      {scratch / "file", true, false},
      {scratch.path(), true, true},
      {scratch / "missing", false, false},
      {scratch / "file" / "below", false, false},
  };
  // A path below a file is neither an existing path nor a folder; both queries just answer false.
  for (const auto& c : cases) {
    // Tags each failure with the path it was checking.
    SCOPED_TRACE(utf16ToUtf8(toUtf16(c.path)));
    EXPECT_EQ(pathExists(toUtf16(c.path)), c.exists);
    EXPECT_EQ(isFolder(toUtf16(c.path)), c.folder);
  }
}

TEST(Folders, TemporaryFolderExists) {
  const auto folder = temporaryFolder();
  ASSERT_TRUE(folder.ok());
  EXPECT_TRUE(isFolder(folder.value()));
  // Neither separator may end the result, whichever one the platform uses.
  EXPECT_NE(folder.value().back(), u'/');
  EXPECT_NE(folder.value().back(), u'\\');
}

TEST(Folders, ExecutableFolderIsWhereTheTestProgramIs) {
  const auto folder = executableFolder();
  ASSERT_TRUE(folder.ok()) << folder.systemError();
  // equivalent compares the folders on disk, so differences in spelling or separators between the
  // two paths do not matter.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(folder.value()), test::buildPath("tests/platform")));
}

}  // namespace
}  // namespace orvicel::platform
