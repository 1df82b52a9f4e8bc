// Output files of recovered entries: never over an existing file, names
// made safe, attributes masked, times from the entry converted to UTC.
#include "filesystems/fat/fat_chain_access.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/recovered_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/path_names.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/next_numbers.h"
#include "filesystems/filedata/entry_times.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "platform/clock.h"
#include "platform/utf.h"
#include "tests/filesystems/filedata/fake_fat_volume.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/platform/test_files.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// Each test gets a fresh scratch folder and recovery run. create() and createWithReason() build
// the output path as text: the scratch folder's UTF-16 path, a '/' and the name. They pass it,
// with the entry's output facts from the FAT chain access, to createRecoveredFile.
class RecoveredFileTest : public ::testing::Test {
 protected:
  // The name is appended as text: as a path, "a:b" would name drive A.
  OutputFile create(const std::string& name, const ScanEntry& entry = fatFile(10, 1, true)) {
    return createWithReason(name, entry).file;
  }
  // Returns the whole creation result, so a test can tell a name refused because duplicates are
  // blocked (nameTakenAndBlocked) from any other failure.
  RecoveredFileCreation createWithReason(const std::string& name, const ScanEntry& entry = fatFile(10, 1, true)) {
    return createRecoveredFile(RecoveryOutput{recovery, toUtf16(scratch.path()) + u"/" + platform::utf8ToUtf16(name)},
                               fatChainAccess().outputFacts(entry));
  }
  // Expected path of the copy numbered `number`, made by the same uniqueNumberedName the code
  // under test uses. The 512-unit buffer holds the text, and the returned length trims it.
  std::filesystem::path numbered(const std::string& name, std::uint32_t number) const {
    std::vector<char16_t> text(512);
    const std::size_t length = uniqueNumberedName(toUtf16(scratch / name), number, text);
    return std::filesystem::path(std::u16string(text.data(), length));
  }

  // Counts every entry in the scratch folder, so a test can show that no stray numbered file was
  // left.
  std::size_t filesInScratch() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(scratch.path()), {}));
  }

  // Declared before recovery, because members are built in declaration order and recovery is
  // constructed from events.
  RecordingSavingEvents events;
  TestSaving saving;
  RecoveryRun recovery{events};  // a fresh run for every test
  FakeFatVolume volume;
  ScratchFolder scratch{"filedata-output"};
};

// photo.jpg and photo[001].jpg are taken, so the first free number is 2, and the old file keeps
// its contents.
TEST_F(RecoveredFileTest, ATakenNameGetsTheFirstFreeNumber) {
  writeFileContents(scratch / "photo.jpg", "old");
  writeFileContents(scratch / "photo[001].jpg", "old");
  OutputFile output = create("photo.jpg");
  ASSERT_TRUE(output.isOpen());
  EXPECT_TRUE(output.finish());
  // madeName holds the name the run made, joined with '/' as create built it.
  EXPECT_EQ(recovery.madeName, toUtf16(scratch.path()) + u"/photo[002].jpg");
  EXPECT_EQ(readFileContents(scratch / "photo.jpg"), "old");
  EXPECT_TRUE(std::filesystem::exists(scratch / "photo[002].jpg"));
}

TEST_F(RecoveredFileTest, NumberingGoesOnPastEveryNameTakenBefore) {
  // Numbers [001] to [101] were all the old rule tried; [999] is the last
  // of three digits.
  struct Case {
    std::uint32_t takenUpTo;
    std::string made;
  };
  // Each case takes numbers 1 to takenUpTo and expects the next one. With 101 taken the result is
  // [102], and with 999 taken it is [1000], so numbers are not held to three digits.
  const std::vector<Case> cases{{101, "photo[102].jpg"}, {999, "photo[1000].jpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    // A new folder and a new run for each case, so no count from the earlier case carries over.
    ScratchFolder folder{"filedata-numbering"};
    RecoveryRun run{events};
    writeFileContents(folder / "photo.jpg", "old");
    std::vector<char16_t> text(512);
    for (std::uint32_t n = 1; n <= c.takenUpTo; ++n) {
      const std::size_t length = uniqueNumberedName(toUtf16(folder / "photo.jpg"), n, text);
      writeFileContents(std::filesystem::path(std::u16string(text.data(), length)), "old");
    }
    // Built with empty output facts; only the name matters here.
    OutputFile output = createRecoveredFile(RecoveryOutput{run, toUtf16(folder / "photo.jpg")}, {}).file;
    ASSERT_TRUE(output.isOpen());
    EXPECT_TRUE(output.finish());
    EXPECT_EQ(run.madeName, toUtf16(folder / c.made));
    EXPECT_EQ(readFileContents(folder / "photo.jpg"), "old");
  }
}

TEST_F(RecoveredFileTest, EveryCopyOfANameIsKeptAndNumberingGoesOnWhereItLeftOff) {
  constexpr std::uint32_t copies = 150;
  // copy runs from 0 to 150, which is 151 creations: the plain name first, then [001] to [150].
  for (std::uint32_t copy = 0; copy <= copies; ++copy) {
    OutputFile output = create("photo.jpg");
    ASSERT_TRUE(output.isOpen()) << copy;
    ASSERT_TRUE(output.finish());
  }
  EXPECT_EQ(filesInScratch(), copies + 1);
  EXPECT_TRUE(std::filesystem::exists(numbered("photo.jpg", copies)));
  // A number freed behind the run is not tried again: the run goes on from
  // the last number it made, which is what keeps n copies at n creations.
  std::filesystem::remove(numbered("photo.jpg", 3));
  ASSERT_TRUE(create("photo.jpg").finish());
  // Compared as paths: the output name here is joined with '/', which
  // Windows takes as a separator as it takes '\\'.
  EXPECT_EQ(std::filesystem::path(recovery.madeName), numbered("photo.jpg", copies + 1));
  EXPECT_FALSE(std::filesystem::exists(numbered("photo.jpg", 3)));
}

// Windows takes names that differ only in case for one name, so their copies
// share one count.
TEST(NextNumbers, NamesThatDifferOnlyInCaseShareTheirNumbering) {
  // Counts are keyed by path without regard to case. After number 7 is used, the same file written
  // in other case starts at 8, while another folder still starts at 1. Using the largest 32-bit
  // number leaves the next try at that same number.
  NextNumbers next;
  EXPECT_EQ(next.firstToTry(u"C:\\out\\photo.jpg"), 1u);
  next.used(u"C:\\out\\photo.jpg", 7);
  EXPECT_EQ(next.firstToTry(u"c:\\OUT\\Photo.JPG"), 8u);
  EXPECT_EQ(next.firstToTry(u"C:\\other\\photo.jpg"), 1u);
  next.used(u"C:\\out\\photo.jpg", 0xFFFFFFFFu);
  EXPECT_EQ(next.firstToTry(u"C:\\out\\photo.jpg"), 0xFFFFFFFFu) << "never wraps to 0";
}

// The folder does not exist, so the first create fails. The creation ends there, with no numbered
// names tried and nothing written, and it is not reported as blocked.
TEST_F(RecoveredFileTest, AFolderThatCannotTakeFilesEndsTheNumbering) {
  const RecoveredFileCreation created = createWithReason("missing-folder/photo.jpg");
  EXPECT_FALSE(created.file.isOpen());
  EXPECT_FALSE(created.nameTakenAndBlocked);
  EXPECT_EQ(filesInScratch(), 0u);
}

// With duplicates blocked, a taken name is refused and flagged instead of numbered. A name not yet
// taken still opens in the same run.
TEST_F(RecoveredFileTest, BlockedDuplicatesAreSkippedWithoutNumbering) {
  recovery.options.blockDuplicates = true;
  writeFileContents(scratch / "photo.jpg", "old");
  const RecoveredFileCreation created = createWithReason("photo.jpg");
  EXPECT_FALSE(created.file.isOpen());
  EXPECT_TRUE(created.nameTakenAndBlocked);
  EXPECT_FALSE(std::filesystem::exists(scratch / "photo[001].jpg"));
  EXPECT_TRUE(create("other.jpg").isOpen());
}

TEST_F(RecoveredFileTest, NamesFromTheDiskAreMadeSafeToCreate) {
  struct Case {
    std::string name;
    std::string created;
  };
  // Reserved device names get a '_' in front, and characters Windows forbids in names, tab
  // included, become spaces. Trailing dots and spaces are dropped, and '..' becomes '_'.
  const std::vector<Case> cases{
      {"CON", "_CON"}, {"nul.txt", "_nul.txt"}, {"com7.log", "_com7.log"}, {"a:b?c.txt", "a b c.txt"},
      {"tail. . ", "tail"}, {"..", "_"}, {"tab\there", "tab here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(create(c.name).finish());
    EXPECT_TRUE(std::filesystem::exists(scratch / c.created));
  }
  // Exactly one file per case, so no case left an extra file behind.
  EXPECT_EQ(filesInScratch(), cases.size());
}

TEST_F(RecoveredFileTest, OnlyTheSettableAttributeBitsAreKept) {
  ScanEntry readOnlyFolderBits = fatFile(10, 1, true);
  // FAT read-only (0x01) together with the volume-label (0x08), directory (0x10) and 0x40 bits.
  // Only read-only should reach the file, shown as a missing owner write permission.
  readOnlyFolderBits.attribute = 0x01 | 0x08 | 0x10 | 0x40;
  EXPECT_TRUE(create("read-only.bin", readOnlyFolderBits).finish());
  const auto permissions = std::filesystem::status(scratch / "read-only.bin").permissions();
  EXPECT_EQ(permissions & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  // Write permission is given back so the scratch folder can be removed afterward.
  std::filesystem::permissions(scratch / "read-only.bin", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  ScanEntry folderBits = fatFile(10, 1, true);
  // Directory and volume-label bits alone still give an ordinary file, not a folder.
  folderBits.attribute = 0x10 | 0x08;
  EXPECT_TRUE(create("plain.bin", folderBits).finish());
  EXPECT_TRUE(std::filesystem::is_regular_file(scratch / "plain.bin"));
}

// Reads the file's last-write time in ticks through the platform file layer, or 0 when the file
// reports none.
std::uint64_t lastWriteTicks(const std::filesystem::path& path) {
  auto file = platform::File::open(toUtf16(path), platform::FileOpenMode::readExisting);
  EXPECT_TRUE(file.ok());
  return file.value().times().value().lastWrite.value_or(0);
}

#ifndef _WIN32
// Pins the process's time zone, so that a local time left unconverted shows
// even on a machine that keeps UTC.
class ScopedTimeZone {
 public:
  // Keeps the old TZ, if one was set, so the destructor can put it back; tzset makes the C library
  // read the new zone.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Puts back the old TZ, or removes TZ if there was none, and reads it again.
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};
#endif

TEST_F(RecoveredFileTest, AFatDateIsSetAsLocalMidnightInUtc) {
#ifdef _WIN32
  // A Windows process takes its zone from the system.
  const auto expected = platform::utcTicksFromLocal({2019, 7, 14, 0, 0, 0, 0, 0});
#else
  const ScopedTimeZone zone("ORV-2");  // two hours east of UTC, no summer time
  // Local midnight of 2019-07-14 at two hours east of UTC is 22:00 on 2019-07-13 in UTC.
  const auto expected = platform::ticksFromDateTime({2019, 7, 13, 22, 0, 0, 0, 0});
#endif
  ScanEntry entry = fatFile(10, 700, true);
  // FAT date fields: the year since 1980 starts at bit 9 (39 gives 2019), the month is in bits 5
  // to 8 and the day in bits 0 to 4.
  entry.accessDate.set((39 << 9) | (7 << 5) | 14);  // 2019-07-14
  // The entry carries only an access date, and the saved file's last-write time is expected to
  // equal that date.
  ASSERT_EQ(fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(), RecoveryOutput{recovery, toUtf16(scratch / "dated.bin")}, entry, nullptr).end, SaveEnd::complete);
  EXPECT_EQ(lastWriteTicks(scratch / "dated.bin"), expected);
}

TEST_F(RecoveredFileTest, AnImpossibleDateLeavesTheTimesAlone) {
  const std::uint64_t before = platform::utcNowTicks();
  ScanEntry entry = fatFile(10, 700, true);
  entry.accessDate.set((39 << 9) | (2 << 5) | 30);  // 30 February
  ASSERT_EQ(fileSystemOf(testDisk().volume).save(testDisk().volume, saving.context(), RecoveryOutput{recovery, toUtf16(scratch / "undated.bin")}, entry, nullptr).end, SaveEnd::complete);
  // 30 February cannot be converted, so the file keeps the time it got when written: not earlier
  // than the start of the test, allowing ten seconds of slack.
  EXPECT_GE(lastWriteTicks(scratch / "undated.bin") + 10 * platform::ticksPerSecond, before);
}

TEST(EntryTimes, DosDatesAndExfatStampsUnpackTheirFields) {
  // A DOS date has no time, so it unpacks to midnight of that day.
  EXPECT_EQ(dosDateTime((39 << 9) | (7 << 5) | 14), (platform::DateTime{2019, 7, 14, 0, 0, 0, 0, 1}));
  // exFAT stamp from the top down: the year since 1980 at bit 25 (44 gives 2024), then month, day,
  // hour and minute.
  const std::uint32_t stamp = (44u << 25) | (2u << 21) | (29u << 16) | (23u << 11) | (59u << 5) | 17u;
  EXPECT_EQ(exfatDateTime(stamp), (platform::DateTime{2024, 2, 29, 23, 59, 0, 0, 1}));
  // A zero DOS date has month 0 and day 0, so it converts to no ticks.
  EXPECT_EQ(platform::ticksFromDateTime(dosDateTime(0)), std::nullopt);
}

// In join mode the first created file becomes the run's join file, and later files write into it,
// so second.bin is never made. Rewinding the second file goes back to where its own bytes began,
// so '2' replaces 'two' while 'one' stays.
TEST_F(RecoveredFileTest, JoinModeAppendsEveryFileToTheFirst) {
  recovery.options.joinMode = true;
  OutputFile first = create("first.bin");
  ASSERT_TRUE(first.write(asBytes("one")).ok());
  EXPECT_TRUE(first.finish());
  OutputFile second = create("second.bin");
  EXPECT_TRUE(second.isJoinFile());
  ASSERT_TRUE(second.write(asBytes("two")).ok());
  EXPECT_TRUE(second.rewind());
  ASSERT_TRUE(second.write(asBytes("2")).ok());
  EXPECT_TRUE(second.finish());
  (void)recovery.joinFile.close();
  EXPECT_EQ(readFileContents(scratch / "first.bin"), "one2");
  EXPECT_FALSE(std::filesystem::exists(scratch / "second.bin"));
}

}  // namespace
}  // namespace orvicel::test
