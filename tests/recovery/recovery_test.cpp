// Recoveries of checked entries from a fake FAT volume into a scratch
// folder: the tree made, names made safe and numbered, join mode, Skip,
// Abort and failed writes, and what stays checked.
#include "recovery/recovery.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "filesystems/listing/display_filter.h"
#include "filesystems/listing/display_filter_flags.h"
#include "platform/utf.h"
#include "tests/filesystems/filedata/fake_fat_volume.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/recovery/fake_folders.h"
#include "tests/support/test_disk.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// Files below are sized in clusters of the fake volume, so 2 * c is exactly two clusters.
constexpr std::uint64_t c = fakeClusterBytes;

class RecordingRecoveryEvents final : public SavingEventsRecorder<RecoveryEvents> {
 public:
  void statisticsCounted(const RecoveryStatistics& counted) override { statistics = counted; }
  void setOverallProgress(std::uint32_t percent) override { overall.push_back(percent); }
  void entryDone(const RecoveredEntry& entry) override {
    // A folder step always records complete, whatever its outcome holds, so `ends` can be compared
    // with the files' results mixed in.
    ends.push_back(entry.step.folder ? SaveEnd::complete : entry.outcome.end);
    outputs.emplace_back(entry.output);
  }
  void showCurrentFile(std::u16string_view shownName) override {
    SavingEventsRecorder::showCurrentFile(shownName);
    // Runs after the recorder's own handling, so the hook sees the file just shown already
    // counted.
    if (onShow) onShow(shown.size());
  }
  void setFileProgress(std::uint32_t percent) override {
    SavingEventsRecorder::setFileProgress(percent);
    // Progress arrives while a file is being written, so tests use this hook to skip or abort
    // part-way through a file.
    if (onProgress) onProgress();
  }

  RecoveryStatistics statistics;
  std::vector<std::uint32_t> overall;
  std::vector<SaveEnd> ends;
  std::vector<std::u16string> outputs;
  std::function<void(std::size_t filesShown)> onShow;
  std::function<void()> onProgress;
};

class RecoveryTest : public ::testing::Test {
 protected:
  // A file of `clusters` contiguous clusters from `first` on, `size` bytes.
  RecoveryItem fileRow(const char16_t* name, std::uint32_t first, std::uint64_t size, bool checked = true) {
    // Chains the clusters in the fake FAT so the entry's data reads back from them; the row is a
    // non-folder, checked unless told otherwise.
    volume.chain(run(first, size));
    return {fatFile(first, size), name, false, checked};
  }
  FakeEntry fileEntry(const char16_t* name, std::uint32_t first, std::uint64_t size) {
    volume.chain(run(first, size));
    return {fatFile(first, size), name, false};
  }
  static std::vector<std::uint32_t> run(std::uint32_t first, std::uint64_t size) {
    std::vector<std::uint32_t> clusters;
    // A zero-byte file still gets one cluster through max(size, 1). For size 2c+5, `at` takes 0, c
    // and 2c, giving clusters first, first+1 and first+2.
    for (std::uint64_t at = 0; at < std::max<std::uint64_t>(size, 1); at += c) clusters.push_back(first + static_cast<std::uint32_t>(at / c));
    return clusters;
  }
  // Expected contents: the same run read straight from the fake volume and cut to `size`.
  std::vector<std::byte> bytesOf(std::uint32_t first, std::uint64_t size) const { return volume.clusterBytes(run(first, size), size); }

  RecoveryTotals recover(std::vector<RecoveryItem>& items, const RecoveryOptions& options = {}, std::u16string joinName = {}) {
    // Re-emplaced on every call so each run starts fresh, and kept as a member so the hooks can
    // call skip or abort on it mid-run.
    recovery.emplace(events, options);
    return recovery->runRecoveryThread({.volume = testDisk().volume, .saving = saving.context(), .folders = folders,
                                        .items = items, .outputFolder = toUtf16(output), .joinName = std::move(joinName),
                                        .displayFilter = displayFilter});
  }

  std::vector<std::string> outputNames() const {
    std::vector<std::string> names;
    // Walks everything under the output folder, with folders ending in "/", then sorts the names
    // so the comparison does not depend on directory order.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(output)) {
      names.push_back(std::filesystem::relative(entry.path(), output).generic_string() + (entry.is_directory() ? "/" : ""));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  RecordingEvents diskEvents;
  ScopedEvents scopedDiskEvents{diskEvents};
  FakeFatVolume volume{512};
  ChunkSize chunk{2 * c};
  FakeFolders folders;
  TestSaving saving;
  RecordingRecoveryEvents events;
  std::optional<Recovery> recovery;
  ListingFilter displayFilter;  // the statistics count everything unless a test narrows it
  ScratchFolder scratch{"recovery"};
  // Not created beforehand, so the tests can check whether a recovery made it at all.
  std::filesystem::path output = scratch / "out";
};

TEST_F(RecoveryTest, TheCheckedTreeIsRecreatedUnderTheOutputFolder) {
  folders.folders[500] = {fileEntry(u"a.txt", 20, 100), {folderRecord(501), u"Sub", true}};
  folders.folders[501] = {fileEntry(u"b.bin", 30, 3 * c + 7)};
  // left.bin is unchecked, so it must be neither saved nor counted. Docs holds a.txt and the
  // folder Sub, and Sub holds b.bin.
  std::vector<RecoveryItem> items{fileRow(u"top.bin", 10, 2 * c), {folderRecord(500), u"Docs", true, true},
                                  fileRow(u"left.bin", 40, 10, false)};
  const RecoveryTotals totals = recover(items);

  EXPECT_EQ(outputNames(), (std::vector<std::string>{"Docs/", "Docs/Sub/", "Docs/Sub/b.bin", "Docs/a.txt", "top.bin"}));
  EXPECT_EQ(fileBytes(output / "top.bin"), bytesOf(10, 2 * c));
  EXPECT_EQ(fileBytes(output / "Docs/a.txt"), bytesOf(20, 100));
  EXPECT_EQ(fileBytes(output / "Docs/Sub/b.bin"), bytesOf(30, 3 * c + 7));
  // The three saved files are top.bin, a.txt and b.bin. The two counted folders are Docs and Sub.
  EXPECT_EQ(totals, (RecoveryTotals{.saved = 3}));
  EXPECT_EQ(events.statistics.files.total, 3u);
  EXPECT_EQ(events.statistics.folders.total, 2u);
  EXPECT_DOUBLE_EQ(events.statistics.fileBytes, static_cast<double>(2 * c + 100 + 3 * c + 7));
  EXPECT_TRUE(std::is_sorted(events.overall.begin(), events.overall.end()));
  EXPECT_EQ(events.overall.back(), 100u);
  // A row whose whole content was saved is unchecked afterwards.
  EXPECT_FALSE(items[0].checked);
  EXPECT_FALSE(items[1].checked);
  EXPECT_FALSE(items[2].checked) << "never checked";
}

// The statistics count what the display filter shows; every checked file is
// saved all the same, and the whole recovery's bar still reaches its end.
TEST_F(RecoveryTest, TheStatisticsCountWhatTheDisplayFilterShows) {
  namespace bit = displayFilter;
  // Only a.txt passes the "*.txt" mask among the files, so the statistics show one file of 100
  // bytes. The folder Docs is still counted as one, and all three checked files are still saved.
  displayFilter = {.flags = bit::nameMask | bit::deleted | bit::existing | bit::files | bit::folders, .mask = u"*.txt"};
  folders.folders[500] = {fileEntry(u"a.txt", 20, 100), fileEntry(u"b.bin", 30, 3 * c)};
  std::vector<RecoveryItem> items{fileRow(u"top.bin", 10, 2 * c), {folderRecord(500), u"Docs", true, true}};
  const RecoveryTotals totals = recover(items);
  EXPECT_EQ(totals, (RecoveryTotals{.saved = 3}));
  EXPECT_EQ(events.statistics.files.total, 1u);
  EXPECT_EQ(events.statistics.folders.total, 1u);
  EXPECT_DOUBLE_EQ(events.statistics.fileBytes, 100);
  EXPECT_EQ(events.overall.back(), 100u);
}

TEST_F(RecoveryTest, NamesFromTheDiskAreMadeSafeAndTakenNamesNumbered) {
  folders.folders[500] = {fileEntry(u"inner", 24, 10)};
  // Each name shows a case: "a/b:c" has its separators turned into spaces, "con" gets a leading
  // "_", the second "same.bin" gets "[001]", and the folder named ".." becomes "_".
  std::vector<RecoveryItem> items{fileRow(u"a/b:c", 10, 10), fileRow(u"con", 12, 10), fileRow(u"same.bin", 14, 10),
                                  fileRow(u"same.bin", 16, 10), {folderRecord(500), u"..", true, true}};
  EXPECT_EQ(recover(items), (RecoveryTotals{.saved = 5}));
  EXPECT_EQ(outputNames(), (std::vector<std::string>{"_/", "_/inner", "_con", "a b c", "same.bin", "same[001].bin"}));
  EXPECT_EQ(fileBytes(output / "same[001].bin"), bytesOf(16, 10));
  // Rows come before folder contents in the walk, so outputs[3] belongs to the second "same.bin".
  EXPECT_TRUE(events.outputs[3].ends_with(u"same[001].bin")) << "the name made is reported";
}

TEST_F(RecoveryTest, WithoutFolderStructureEveryFileGoesIntoTheOutputFolder) {
  folders.folders[500] = {fileEntry(u"x.bin", 20, 10)};
  std::vector<RecoveryItem> items{fileRow(u"x.bin", 10, 10), {folderRecord(500), u"Docs", true, true}};
  // With the tree flattened, Docs is not made and its x.bin collides with the top-level one, so it
  // is numbered "[001]".
  EXPECT_EQ(recover(items, {.keepFolderStructure = false}), (RecoveryTotals{.saved = 2}));
  EXPECT_EQ(outputNames(), (std::vector<std::string>{"x.bin", "x[001].bin"}));
}

// Blocking duplicates is the user's choice: the second "x.bin" is a skip,
// not a file written, and its row stays checked.
TEST_F(RecoveryTest, ADuplicateBlockedByTheUserIsCountedAsSkipped) {
  folders.folders[500] = {fileEntry(u"x.bin", 20, 10)};
  std::vector<RecoveryItem> items{fileRow(u"x.bin", 10, 10), {folderRecord(500), u"Docs", true, true}};
  // Only the copy inside Docs is blocked. Its folder row keeps its check because not all of its
  // content was saved.
  const RecoveryTotals totals = recover(items, {.blockDuplicates = true, .keepFolderStructure = false});
  EXPECT_EQ(totals, (RecoveryTotals{.saved = 1, .skipped = 1}));
  EXPECT_EQ(outputNames(), (std::vector<std::string>{"x.bin"}));
  EXPECT_EQ(fileBytes(output / "x.bin"), bytesOf(10, 10));
  EXPECT_FALSE(items[0].checked);
  EXPECT_TRUE(items[1].checked);
}

// The join file keeps whole files only: the one skipped half-way is cut
// back out, and the ones after it follow the one before.
TEST_F(RecoveryTest, JoinModeAppendsEveryFileAndLeavesOutASkippedOne) {
  // "one" spans three clusters from 10 (2c+5 bytes), "two" spans five from 20, and "three" is 7
  // bytes at 40.
  std::vector<RecoveryItem> items{fileRow(u"one", 10, 2 * c + 5), fileRow(u"two", 20, 5 * c), fileRow(u"three", 40, 7)};
  events.onProgress = [&] {
    // The skip lands during the second file's write, so "two" is cut off part-way.
    if (events.shown.size() == 2) recovery->skipCurrentFile();
  };
  std::filesystem::create_directories(output);
  // A file already holding the made-safe join name forces the join file onto "[001]" and must be
  // left as it was.
  std::ofstream(output / "one x - three y") << "taken";
  // "one/x - three:y" is made safe to "one x - three y", the same way single names are.
  const RecoveryTotals totals = recover(items, {.joinMode = true}, u"one/x - three:y");
  EXPECT_EQ(totals, (RecoveryTotals{.saved = 2, .skipped = 1}));
  EXPECT_EQ(outputNames(), (std::vector<std::string>{"one x - three y", "one x - three y[001]"}));
  for (const std::u16string& made : events.outputs) EXPECT_TRUE(made.ends_with(u"one x - three y[001]")) << "every file names the join file";
  // Expected join contents: "one" followed directly by "three", with no bytes from the skipped
  // "two" between them.
  std::vector<std::byte> expected = bytesOf(10, 2 * c + 5);
  const std::vector<std::byte> third = bytesOf(40, 7);
  expected.insert(expected.end(), third.begin(), third.end());
  EXPECT_EQ(fileBytes(output / "one x - three y[001]"), expected);
  EXPECT_FALSE(items[0].checked);
  EXPECT_TRUE(items[1].checked) << "not saved, so still checked";
  EXPECT_FALSE(items[2].checked);
}

// Abort takes effect at the next chunk; the file it stopped is removed and
// no later one is saved.
TEST_F(RecoveryTest, AbortStopsWithinOneChunkAndLeavesNoHalfFile) {
  std::vector<RecoveryItem> items{fileRow(u"first", 10, c), fileRow(u"big", 20, 20 * c), fileRow(u"after", 60, c)};
  // Stays 0 until the abort, so the hook aborts only once and keeps the read count of that moment.
  int readsAtAbort = 0;
  events.onProgress = [&] {
    // The first progress of "big", which is 20 clusters long, is far from its end, so the abort
    // falls mid-file.
    if (events.shown.size() == 2 && readsAtAbort == 0) {
      readsAtAbort = volume.disk->reads.load();
      recovery->abort();
    }
  };
  const RecoveryTotals totals = recover(items);
  // "first" is saved and "after" is never reached. The stopped "big" appears in `ends` but not as
  // saved, skipped or failed.
  EXPECT_EQ(totals, (RecoveryTotals{.saved = 1, .unreached = 1}));
  EXPECT_EQ(volume.disk->reads.load(), readsAtAbort) << "no read after the abort";
  EXPECT_EQ(outputNames(), std::vector<std::string>{"first"});
  // "after" has no entry in `ends`, because it was never begun.
  EXPECT_EQ(events.ends, (std::vector<SaveEnd>{SaveEnd::complete, SaveEnd::stopped}));
  EXPECT_FALSE(items[0].checked);
  EXPECT_TRUE(items[1].checked);
  EXPECT_TRUE(items[2].checked);
}

// A folder's contents follow every row of the list: a folder made before
// an abort has not had them saved, so it stays checked.
TEST_F(RecoveryTest, AFolderWhoseContentsAnAbortPreventedStaysChecked) {
  folders.folders[500] = {fileEntry(u"inside", 20, c)};
  std::vector<RecoveryItem> items{{folderRecord(500), u"Docs", true, true}, fileRow(u"big", 30, 8 * c)};
  // The first progress comes from "big", after Docs has been made but before the folder's
  // contents, which the walk visits only after every row.
  events.onProgress = [&] { recovery->abort(); };
  EXPECT_EQ(recover(items), (RecoveryTotals{.unreached = 1}));
  EXPECT_EQ(outputNames(), std::vector<std::string>{"Docs/"});
  EXPECT_TRUE(items[0].checked);
  EXPECT_TRUE(items[1].checked);
}

TEST_F(RecoveryTest, AnAbortWhileCountingSavesNothing) {
  std::vector<RecoveryItem> items{fileRow(u"first", 10, c)};
  // Aborting before the run starts makes the run stop while it is still counting. Nothing is
  // written, the output folder is never made, and the row stays checked.
  recovery.emplace(events, RecoveryOptions{});
  recovery->abort();
  const RecoveryTotals totals = recovery->runRecoveryThread(
      {.volume = testDisk().volume, .saving = saving.context(), .folders = folders, .items = items,
       .outputFolder = toUtf16(output), .joinName = {}});
  EXPECT_EQ(totals, RecoveryTotals{});
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_TRUE(items[0].checked);
}

TEST_F(RecoveryTest, WithoutAnOutputFolderFilesAreReadAndNothingIsWritten) {
  std::vector<RecoveryItem> items{fileRow(u"first", 10, 3 * c)};
  recovery.emplace(events, RecoveryOptions{});
  // An empty outputFolder still reads every file and counts its bytes as written (3c here) without
  // creating anything.
  const RecoveryTotals totals = recovery->runRecoveryThread(
      {.volume = testDisk().volume, .saving = saving.context(), .folders = folders, .items = items, .outputFolder = {}, .joinName = {}});
  EXPECT_EQ(totals, (RecoveryTotals{.saved = 1}));
  EXPECT_DOUBLE_EQ(recovery->run().bytesWritten, static_cast<double>(3 * c));
  EXPECT_FALSE(std::filesystem::exists(output));
}

#ifndef _WIN32
// The output medium fills up half-way through a file (a file-size limit
// stands in for it): the partial file is removed, the failure counted and
// asked about, and the answer decides whether the next file is saved.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With it
    // ignored, the write fails with EFBIG instead, which the recovery can handle.
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    // Only the soft limit is lowered. The hard limit is kept so the old soft limit can be set
    // back.
    const rlimit limit{bytes, previous_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the signal handler, so no write can meet the lowered limit while
  // SIGXFSZ would still kill the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }
  // A copy would restore the limit and handler a second time from its own saved state.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousHandler_;
};

TEST_F(RecoveryTest, AFailedWriteRemovesThePartialFileAndIsCounted) {
  // Each answer gets a clean output folder and failure record, because the fixture is shared
  // across the loop.
  for (const WriteFailureAnswer answer : {WriteFailureAnswer::skipFile, WriteFailureAnswer::abortRecovery}) {
    std::filesystem::remove_all(output);
    events.writeFailures.clear();
    events.writeFailureAnswer = answer;
    std::vector<RecoveryItem> items{fileRow(u"small", 10, c), fileRow(u"large", 20, 8 * c), fileRow(u"next", 40, c)};
    RecoveryTotals totals;
    {
      // Scoped to the recovery alone. At 3c, "small" and "next" (one cluster each) fit, but
      // "large" (8c) fails part-way.
      const FileSizeLimit limit(3 * c);
      totals = recover(items);
    }
    const bool goesOn = answer == WriteFailureAnswer::skipFile;
    EXPECT_EQ(totals, (RecoveryTotals{.saved = goesOn ? 2u : 1u, .failed = 1}));
    // One failure is asked about, and it is marked false: an EFBIG error is not reported as a full
    // medium.
    EXPECT_EQ(events.writeFailures, std::vector<bool>{false}) << "a size limit is no full disk";
    EXPECT_EQ(outputNames(), goesOn ? (std::vector<std::string>{"next", "small"}) : std::vector<std::string>{"small"});
    EXPECT_FALSE(items[0].checked);
    EXPECT_TRUE(items[1].checked);
    // "next" stays checked only when the answer aborted the recovery before it.
    EXPECT_EQ(items[2].checked, !goesOn);
  }
}
#endif

}  // namespace
}  // namespace orvicel::test
