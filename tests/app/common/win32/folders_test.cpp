/*
 * Exercises the folder helpers on real scratch folders. createFolderPath must build every missing
 * level of a path longer than MAX_PATH. deleteFolderFiles must remove only the files directly
 * inside a folder and refuse empty, relative and root paths. programFolder must report the
 * executable's folder with a trailing backslash.
 */
#include "app/common/win32/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"
#include "tests/support/written_text.h"

namespace orvicel::win32 {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;
using test::toUtf16;

// Widens each byte to one code unit, which is correct only for ASCII input such as the digits
// passed here.
std::u16string asciiToUtf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

void makeFile(const fs::path& path) { std::ofstream(path) << "x"; }

bool isFolder(const std::wstring& longPath) {
  const DWORD attributes = GetFileAttributesW(longPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TEST(CreateFolderPath, CreatesEveryMissingFolderBeyondMaxPath) {
  const ScratchFolder scratch("create-folder-path");
  const std::u16string given = toUtf16(scratch.path());  // "/" and "\" mixed, as the system allows
  std::u16string levels;
  std::vector<std::wstring> created;
  // Levels are added until the whole path passes 300 units, beyond the 260 of MAX_PATH. Each
  // level's prefixed form is kept for the final check and for removal.
  while (given.size() + levels.size() < 300) {
    levels += u"\\level-" + asciiToUtf16(std::to_string(created.size())) + u"-folder";
    created.push_back(LR"(\\?\)" + fs::path(given + levels).make_preferred().native());
  }

  // The first call has a trailing backslash and creates the folders; the second has none and meets
  // folders that already exist.
  EXPECT_TRUE(createFolderPath(given + levels + u"\\"));
  EXPECT_TRUE(createFolderPath(given + levels));  // an existing folder is success
  EXPECT_TRUE(isFolder(created.back()));
  // Too deep for the scratch folder's own clean-up: remove from the bottom up.
  for (auto level = created.rbegin(); level != created.rend(); ++level) RemoveDirectoryW(level->c_str());
}

TEST(CreateFolderPath, FailsWhereAFileStandsInTheWay) {
  const ScratchFolder scratch("create-folder-blocked");
  makeFile(scratch / "taken");
  // taken is a file, so the folder below cannot be created beneath it.
  EXPECT_FALSE(createFolderPath(toUtf16(scratch / "taken" / "below") + u"\\"));
}

TEST(DeleteFolderFiles, DeletesOnlyTheFilesDirectlyInside) {
  const ScratchFolder scratch("delete-folder-files");
  makeFile(scratch / "a.tmp");
  makeFile(scratch / "b");
  makeFile(scratch / ".keep");
  fs::create_directory(scratch / "sub");
  makeFile(scratch / "sub" / "inner.tmp");

  // Three files lie directly inside but only two are deleted and counted: .keep is left, and the
  // file in sub is not reached.
  EXPECT_EQ(deleteFolderFiles(toUtf16(scratch.path()) + u"\\"), 2u);
  EXPECT_FALSE(fs::exists(scratch / "a.tmp"));
  EXPECT_FALSE(fs::exists(scratch / "b"));
  EXPECT_TRUE(fs::exists(scratch / ".keep"));
  EXPECT_TRUE(fs::exists(scratch / "sub" / "inner.tmp"));
}

TEST(DeleteFolderFiles, RefusesFoldersThatAreNotSafelyTheProgramsOwn) {
  const ScratchFolder scratch("delete-folder-refused");
  makeFile(scratch / "victim");
  const fs::path previous = fs::current_path();
  // The scratch folder becomes current, so a call resolving to the current folder would delete
  // victim.
  fs::current_path(scratch.path());
  // An empty or relative setting would otherwise mean the current folder.
  EXPECT_EQ(deleteFolderFiles(u""), 0u);
  EXPECT_EQ(deleteFolderFiles(u".\\"), 0u);
  EXPECT_EQ(deleteFolderFiles(u"\\"), 0u);
  fs::current_path(previous);
  EXPECT_TRUE(fs::exists(scratch / "victim"));
  // A drive or share root is never a temporary folder.
  EXPECT_EQ(deleteFolderFiles(u"Q:\\"), 0u);
  EXPECT_EQ(deleteFolderFiles(u"\\\\server\\share"), 0u);
}

TEST(ProgramFolder, IsTheFolderOfThisProgramWithItsBackslash) {
  const std::u16string folder = test::writtenText(1024, [](std::span<char16_t> out) { programFolder(out); });
  ASSERT_TRUE(folder.ends_with(u"\\"));
  // Comparing parent paths lines up the helper's trailing backslash with the module path's file
  // name.
  wchar_t self[1024]{};
  GetModuleFileNameW(nullptr, self, 1024);
  EXPECT_EQ(fs::path(self).parent_path(), fs::path(folder).parent_path());
}

}  // namespace
}  // namespace orvicel::win32
