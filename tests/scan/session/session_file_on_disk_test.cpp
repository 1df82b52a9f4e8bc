/*
 * Saves a session to a real file with saveSessionFile, then reopens it with openSessionFile and
 * reads its trailer with readSessionTrailer. The tests check that a save replaces the older file
 * without leaving other files behind, and that short or absent files give no session.
 */
#include "scan/session/session_file_on_disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "filesystems/store/scan_entry_list.h"
#include "tests/scan/session/session_test_support.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

using Lists = test::SessionLists;

// Gives 0 when the file cannot be opened or its trailer has any problem, so a failed save also
// fails the count check.
std::uint32_t savedLostCount(const std::filesystem::path& path) {
  const auto file = openSessionFile(test::toUtf16(path));
  if (!file) return 0;
  const SessionTrailerRead read = readSessionTrailer(*file);
  return read.problem == SessionTrailerProblem::none ? read.trailer->lostCount.get() : 0;
}

TEST(SessionFileOnDisk, ASaveReplacesTheOlderSessionAndLeavesNoPartFile) {
  test::ScratchFolder folder("session-on-disk");
  const auto path = folder / "scan.ovs";
  Lists lists;
  test::appendEntry(lists.lists.entryList, lists.lists.lostNames, 3, u"a.txt");
  test::SilentProgress progress;
  // Two saves to one path, with lost counts 1 and 2; each must read back as its own count.
  for (const std::uint32_t count : {1u, 2u}) {
    auto trailer = std::make_unique<SessionTrailer>();
    trailer->lostCount.set(count);
    ASSERT_EQ(saveSessionFile(test::toUtf16(path), lists.lists, nullptr, *trailer, progress), SessionSaveResult::saved);
    EXPECT_EQ(savedLostCount(path), count);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no part or old file left";
}

TEST(SessionFileOnDisk, ASaveThatCannotCreateItsFileLeavesNothingBehind) {
  test::ScratchFolder folder("session-cannot-create");
  Lists lists;
  auto trailer = std::make_unique<SessionTrailer>();
  test::SilentProgress progress;
  // The folder "missing" does not exist, so the file cannot be created.
  EXPECT_EQ(saveSessionFile(test::toUtf16(folder / "missing" / "scan.ovs"), lists.lists, nullptr, *trailer, progress),
            SessionSaveResult::cannotCreate);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(SessionFileOnDisk, AFileTooShortForATrailerIsNoSession) {
  test::ScratchFolder folder("session-short");
  const auto path = folder / "short.ovs";
  // Four bytes, far fewer than a trailer: the file opens but holds no session.
  std::ofstream(path) << "OVSS";
  const auto file = openSessionFile(test::toUtf16(path));
  ASSERT_TRUE(file);
  const SessionTrailerRead read = readSessionTrailer(*file);
  EXPECT_FALSE(read.trailer);
  EXPECT_EQ(read.problem, SessionTrailerProblem::notASession);
  EXPECT_FALSE(openSessionFile(test::toUtf16(folder / "absent.ovs")));
}

}  // namespace
}  // namespace orvicel
