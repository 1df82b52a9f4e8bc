/*
 * Checks the File wrapper against real files in scratch folders. It covers the open modes and what
 * each one leaves on disk, exclusive creation with attributes or long paths, sequential and
 * positioned transfers, resizing, file times to the tick, and handing over an open file by move.
 * Results are checked by reading the file back through the filesystem after the handle is closed.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/platform/test_files.h"
#include "tests/support/test_paths.h"

namespace orvicel::platform {
namespace {

using test::asBytes;
using test::asText;
using test::readFileContents;
using test::ScratchFolder;
using test::toUtf16;
using test::writeFileContents;

// Reads the whole file at offset 0 in a buffer sized to the reported file size. A short or failed
// read fails the calling test.
std::string readWhole(File& file) {
  std::vector<std::byte> buffer(static_cast<size_t>(file.size().value()));
  const IoStatus status = file.readAt(0, buffer);
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(status.transferred, buffer.size());
  return asText(buffer);
}

// One open mode tried on a file that does or does not exist, with the error expected and the
// contents left afterwards.
struct OpenCase {
  const char* name;
  FileOpenMode mode;
  bool fileExists;
  SystemErrorKind error;                 // none when the open succeeds
  std::optional<std::string> contents;  // what the file holds afterwards; empty: no file
};

// Worked example: createOrTruncate on a file holding "old" succeeds and leaves it empty, while
// createNew over it fails and keeps "old".
const OpenCase openCases[] = {
    {"read existing", FileOpenMode::readExisting, true, SystemErrorKind::none, "old"},
    {"read missing", FileOpenMode::readExisting, false, SystemErrorKind::notFound, std::nullopt},
    {"read-write existing", FileOpenMode::readWriteExisting, true, SystemErrorKind::none, "old"},
    {"read-write missing", FileOpenMode::readWriteExisting, false, SystemErrorKind::notFound, std::nullopt},
    {"create new over existing", FileOpenMode::createNew, true, SystemErrorKind::alreadyExists, "old"},
    {"create new", FileOpenMode::createNew, false, SystemErrorKind::none, ""},
    {"truncate existing", FileOpenMode::createOrTruncate, true, SystemErrorKind::none, ""},
    {"create by truncate", FileOpenMode::createOrTruncate, false, SystemErrorKind::none, ""},
    {"open existing or create", FileOpenMode::openOrCreate, true, SystemErrorKind::none, "old"},
    {"create by open", FileOpenMode::openOrCreate, false, SystemErrorKind::none, ""},
};

TEST(File, OpenModesCreateKeepOrRefuseAsAsked) {
  const ScratchFolder scratch("file-open-modes");
  for (const OpenCase& c : openCases) {
    SCOPED_TRACE(c.name);
    const auto path = scratch / c.name;
    if (c.fileExists) writeFileContents(path, "old");
    {
      // Opened in its own block, so the handle is closed before the file is checked on disk.
      auto opened = File::open(toUtf16(path), c.mode);
      EXPECT_EQ(kindOfSystemError(opened.systemError()), c.error);
      if (opened.ok()) {
        EXPECT_EQ(readWhole(opened.value()), c.contents);
      }
    }
    // A case with no contents expects the open to leave no file behind.
    if (c.contents) {
      EXPECT_EQ(readFileContents(path), *c.contents);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TEST(File, CreateNewNeverReplacesAFile) {
  const ScratchFolder scratch("file-create-new");
  const auto path = scratch / "taken";
  writeFileContents(path, "old");
  // An exclusive createNew on a taken name reports alreadyExists and keeps the old contents.
  const auto refused = File::createNew(toUtf16(path), {.exclusive = true});
  EXPECT_EQ(kindOfSystemError(refused.systemError()), SystemErrorKind::alreadyExists);
  EXPECT_EQ(readFileContents(path), "old");
}

TEST(File, CreateNewOverAFolderIsRefused) {
  const ScratchFolder scratch("file-create-over-folder");
  const auto path = scratch / "folder";
  std::filesystem::create_directory(path);
  EXPECT_FALSE(File::createNew(toUtf16(path), {.exclusive = true}).ok());
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A read-only file is created writable through its own handle: the
// recovery fills it after creating it.
TEST(File, CreateNewWithReadOnlyAttributeStillWritesThroughItsHandle) {
  const ScratchFolder scratch("file-create-read-only");
  const auto path = scratch / "kept";
  {
    // Attribute 0x01 is requested, and the checks below confirm it leaves the file without owner
    // write permission. The new handle can still write.
    auto created = File::createNew(toUtf16(path), {.attributes = 0x01, .exclusive = true});
    ASSERT_TRUE(created.ok());
    EXPECT_TRUE(created.value().write(asBytes("data")).ok());
  }
  EXPECT_EQ(readFileContents(path), "data");
  const auto permissions = std::filesystem::status(path).permissions();
  EXPECT_EQ(permissions & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  // Gives write permission back so the file is not left read-only.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// Beyond MAX_PATH (260) Windows needs the long form of the path.
TEST(File, CreateNewInTheLongPathFormReachesDeepPaths) {
  const ScratchFolder scratch("file-create-long");
  auto folder = scratch.path();
  // Six folder names of 50 characters each push the full path past 260 characters.
  for (int i = 0; i < 6; ++i) folder /= std::string(50, static_cast<char>('a' + i));
  std::filesystem::create_directories(folder);
  const auto path = folder / "file.bin";
  ASSERT_GT(path.native().size(), 260u);
  {
    auto created = File::createNew(toUtf16(path), {.longPathForm = true});
    ASSERT_TRUE(created.ok()) << created.systemError();
    EXPECT_TRUE(created.value().write(asBytes("deep")).ok());
  }
  EXPECT_EQ(readFileContents(path), "deep");
}

TEST(File, ReadOnlyFileRefusesWrites) {
  const ScratchFolder scratch("file-read-only");
  writeFileContents(scratch / "data", "unchanged");
  {
    auto file = File::open(toUtf16(scratch / "data"), FileOpenMode::readExisting).value();
    const IoStatus written = file.writeAt(0, asBytes("X"));
    EXPECT_FALSE(written.ok());
    EXPECT_NE(written.systemError, 0u);
    EXPECT_EQ(written.transferred, 0u);
  }
  EXPECT_EQ(readFileContents(scratch / "data"), "unchanged");
}

TEST(File, SequentialTransfersAdvanceAndPositionedOnesDoNot) {
  const ScratchFolder scratch("file-sequential");
  const std::u16string path = toUtf16(scratch / "data");
  {
    // "hello " then "J" at offset 0, which does not move the sequential position of 6, then
    // "world" gives "Jello world".
    auto file = File::open(path, FileOpenMode::createNew).value();
    EXPECT_EQ(file.write(asBytes("hello ")).transferred, 6u);
    EXPECT_TRUE(file.writeAt(0, asBytes("J")).ok());
    EXPECT_EQ(file.write(asBytes("world")).transferred, 5u);
  }
  EXPECT_EQ(readFileContents(scratch / "data"), "Jello world");

  auto file = File::open(path, FileOpenMode::readExisting).value();
  std::vector<std::byte> buffer(5);
  EXPECT_EQ(file.read(buffer).transferred, 5u);
  EXPECT_EQ(asText(buffer), "Jello");
  EXPECT_EQ(file.readAt(6, buffer).transferred, 5u);
  EXPECT_EQ(asText(buffer), "world");
  // The positioned read at 6 did not move the position. Sequential reading therefore continues at
  // 5 and gives " wor".
  const IoStatus rest = file.read(std::span(buffer).first(4));
  EXPECT_EQ(asText(std::span(buffer).first(rest.transferred)), " wor");

  // Only "ld" is left past position 9. A read that reaches the end succeeds with fewer bytes, and
  // one at the end succeeds with zero.
  const IoStatus pastEnd = file.read(buffer);
  EXPECT_TRUE(pastEnd.ok());
  EXPECT_EQ(pastEnd.transferred, 2u);
  const IoStatus atEnd = file.read(buffer);
  EXPECT_TRUE(atEnd.ok());
  EXPECT_EQ(atEnd.transferred, 0u);
}

TEST(File, SetSizeGrowsWithZerosAndCuts) {
  const ScratchFolder scratch("file-set-size");
  auto file = File::open(toUtf16(scratch / "data"), FileOpenMode::createNew).value();
  ASSERT_TRUE(file.write(asBytes("abcdef")).ok());
  // Growing to 9 pads with zeros, and cutting to 3 keeps the first bytes.
  ASSERT_TRUE(file.setSize(9).ok());
  EXPECT_EQ(file.size().value(), 9u);
  EXPECT_EQ(readWhole(file), std::string("abcdef\0\0\0", 9));
  ASSERT_TRUE(file.setSize(3).ok());
  EXPECT_EQ(readWhole(file), "abc");
  ASSERT_TRUE(file.flush().ok());
}

uint64_t ticksOf(const DateTime& dateTime, uint64_t extraTicks) {
  return ticksFromDateTime(dateTime).value() + extraTicks;
}

// Sub-millisecond ticks must survive. The dates fall before 1970 and after 2038, outside the
// 32-bit time_t range.
TEST(File, TimesRoundTripToTheTick) {
  // Sub-millisecond ticks, and dates on both sides of the 32-bit time_t range.
  const FileTimes cases[] = {
      {std::nullopt, ticksOf({2021, 6, 15, 12, 34, 56, 789, 0}, 1234), ticksOf({2022, 1, 2, 3, 4, 5, 6, 0}, 7)},
      {std::nullopt, ticksOf({1969, 7, 20, 20, 17, 40, 0, 0}, 0), ticksOf({2040, 2, 29, 23, 59, 59, 999, 0}, 9999)},
  };
  const ScratchFolder scratch("file-times");
  const std::u16string path = toUtf16(scratch / "data");
  for (const FileTimes& set : cases) {
    SCOPED_TRACE(*set.lastWrite);
    {
      auto file = File::open(path, FileOpenMode::createOrTruncate).value();
      ASSERT_TRUE(file.write(asBytes("data")).ok());
      ASSERT_TRUE(file.setTimes(set).ok());
      // After an explicit close the handle reports itself closed, and the times are read back
      // through a fresh open.
      ASSERT_TRUE(file.close().ok());
      EXPECT_FALSE(file.isOpen());
    }
    const auto got = File::open(path, FileOpenMode::readExisting).value().times();
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value().lastAccess, set.lastAccess);
    EXPECT_EQ(got.value().lastWrite, set.lastWrite);
  }
}

TEST(File, AnAbsentTimeIsLeftAsItIs) {
  const ScratchFolder scratch("file-times-kept");
  auto file = File::open(toUtf16(scratch / "data"), FileOpenMode::createNew).value();
  const uint64_t access = ticksOf({2020, 1, 1, 0, 0, 0, 0, 0}, 0);
  const uint64_t write = ticksOf({2019, 1, 1, 0, 0, 0, 0, 0}, 0);
  // A time left empty in the second call keeps the value set by the first.
  ASSERT_TRUE(file.setTimes({std::nullopt, access, write}).ok());
  ASSERT_TRUE(file.setTimes({std::nullopt, std::nullopt, write + ticksPerSecond}).ok());
  EXPECT_EQ(file.times().value().lastAccess, access);
  EXPECT_EQ(file.times().value().lastWrite, write + ticksPerSecond);
}

TEST(File, MovingHandsOverTheOpenFile) {
  const ScratchFolder scratch("file-move");
  writeFileContents(scratch / "data", "moved");
  auto source = File::open(toUtf16(scratch / "data"), FileOpenMode::readExisting).value();
  // Moving, both by construction and by assignment, leaves the source closed and the target
  // reading the same file.
  File target = std::move(source);
  EXPECT_FALSE(source.isOpen());
  EXPECT_EQ(readWhole(target), "moved");
  File other;
  other = std::move(target);
  EXPECT_FALSE(target.isOpen());
  EXPECT_EQ(readWhole(other), "moved");
}

TEST(File, MalformedPathsAndFoldersAreNotOpened) {
  const ScratchFolder scratch("file-bad-paths");
  // Opening a folder as a file fails.
  EXPECT_FALSE(File::open(toUtf16(scratch.path()), FileOpenMode::readExisting).ok());
  writeFileContents(scratch / "a", "a");
  // A NUL would cut the path to "…/a", an existing file.
  const std::u16string withNul = toUtf16(scratch / "a") + u'\0' + u"b";
  EXPECT_EQ(kindOfSystemError(File::open(withNul, FileOpenMode::readExisting).systemError()),
            SystemErrorKind::invalidArgument);
}

}  // namespace
}  // namespace orvicel::platform
