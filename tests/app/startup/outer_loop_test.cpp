// The outer loop as a table: each case scripts what the windows answer and
// checks the order in which the loop ran them.

#include "app/startup/outer_loop.h"
#include "tests/support/listing_file_systems.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace orvicel {
namespace {

// Builds a record with only the whole-disk flag and sector count set. The fake start window offers
// a 4096-sector partition or an empty whole disk, and the explorer's "detect" answer reports a
// 2048-sector partition.
VolumeRecord makeVolume(bool wholeDisk, std::uint64_t sectors) {
  VolumeRecord record{};
  record.wholeDisk.set(wholeDisk ? 1 : 0);
  record.sectorCount.set(sectors);
  return record;
}

// Every step at once, each answering from its own script and writing one
// word per call into the trace. A script that runs dry fails the case and
// answers in the way that ends the loop.
class ScriptedSteps final : public StartWindowStep,
                            public PartitionSearchStep,
                            public SourceMountStep,
                            public MftPassStep,
                            public ExplorerStep,
                            public ResultsReleaseStep {
 public:
  // Each script is used front to back by take, one answer per call of its step. The default member
  // values are empty, so a case must fill every script it expects to be asked.
  std::deque<std::string> startAnswers;
  std::deque<std::string> searchAnswers;
  std::deque<std::string> resultsAnswers;
  std::deque<std::string> mountAnswers;
  std::deque<std::string> mftAnswers;
  std::deque<std::string> explorerAnswers;
  // One word per step call, in call order; traceText joins the words and the test compares the
  // result with the row's expected string.
  std::vector<std::string> trace;

  // Binds this one object to all six step roles, so every role writes into the same trace.
  OuterLoopSteps steps() { return {*this, *this, *this, *this, *this, *this}; }

  // Sets passBegun_, which run checks and then clears. Each start window therefore needs its own
  // beginPass, and a second window in the same pass fails the case.
  void beginPass(OuterLoopState& state) override {
    passBegun_ = true;
    state.partitionSearchRan = false;
  }

  // Checks that the loop cleared the search mode and the mounted flag before reopening the window.
  // Any answer other than "exit" returns sourceChosen. An answer the chain does not name, such as
  // "volume", leaves volume_ selected with no search mode, which the table uses for a plain mount.
  StartWindowResult run(OuterLoopState& state) override {
    EXPECT_TRUE(passBegun_) << "the start window opened without a pass reset";
    EXPECT_EQ(state.searchMode, PartitionSearchMode::none);
    EXPECT_FALSE(state.sourceAlreadyMounted);
    passBegun_ = false;
    trace.push_back("start");
    // The real window opens the file of a requested reload and clears the
    // request.
    state.sessionReloadRequested = false;
    state.sessionLoadPending = false;
    const std::string answer = take(startAnswers, "exit");
    // Set before the answer is read, so "emptyDisk" and "nothing" only have to override it.
    state.selected = &volume_;
    if (answer == "exit") return StartWindowResult::exitProgram;
    if (answer == "emptyDisk") state.selected = &emptyDisk_;
    if (answer == "deep") state.searchMode = PartitionSearchMode::deepDetect;
    if (answer == "fast") state.searchMode = PartitionSearchMode::fastDetect;
    if (answer == "raw") state.searchMode = PartitionSearchMode::rawScan;
    if (answer == "session") state.sessionLoadPending = true;
    // Both flags are set together; the later cases check that the loop keeps the found partitions
    // for this pass only.
    if (answer == "sessionWithFoundPartitions") state.sessionLoadPending = state.foundPartitionsLoaded = true;
    if (answer == "mounted") state.sourceAlreadyMounted = true;
    if (answer == "nothing") state.selected = nullptr;
    return StartWindowResult::sourceChosen;
  }

  // The trace word comes from state.partitionSearchDeep, not from the mode the start window set.
  // This shows whether the loop turned deepDetect into a deep search. Only "ok" counts as success.
  bool search(OuterLoopState& state) override {
    trace.push_back(state.partitionSearchDeep ? "search(deep)" : "search(fast)");
    state.partitionSearchRan = true;
    return take(searchAnswers, "cancel") == "ok";
  }

  // Any answer other than "again" or "explore", including the dry default, goes back to the start
  // window.
  PartitionResultsChoice showResults(OuterLoopState&) override {
    trace.push_back("results");
    const std::string answer = take(resultsAnswers, "back");
    if (answer == "again") return PartitionResultsChoice::searchAgain;
    if (answer == "explore") return PartitionResultsChoice::explorePartition;
    return PartitionResultsChoice::backToStart;
  }

  void forgetFoundPartitions() override { trace.push_back("forget"); }

  // Fails if repairRequested is still set when the repair runs. The loop must clear the request
  // before calling here, or the next pass would repeat the repair.
  void repairExploredDisk(OuterLoopState& state) override {
    EXPECT_FALSE(state.repairRequested) << "a repair left asked for would run again";
    trace.push_back("repair");
  }

  // Traces "mount(detected)" only when the loop passes a detected partition. "fail" returns null.
  // "fat" gives FAT32, and every other answer gives NTFS. ignored_ is reset on each call, and only
  // "ntfs-no-structures" sets it, so structuresIgnored reflects the latest mount.
  const FileSystem* mount(OuterLoopState&, const std::optional<VolumeRecord>& detected) override {
    trace.push_back(detected ? "mount(detected)" : "mount");
    const std::string answer = take(mountAnswers, "fail");
    ignored_ = answer == "ntfs-no-structures";
    if (answer == "fail") return nullptr;
    return &test::fileSystemOfKind(answer == "fat" ? FsKind::fat32 : FsKind::ntfs);
  }

  // Fixed to exFAT whatever mount returned; the loop's MFT decision in these cases follows mount's
  // return value and structuresIgnored.
  const FileSystem& mountedFileSystem() const override { return test::fileSystemOfKind(FsKind::exfat); }
  bool structuresIgnored() const override { return ignored_; }

  // Only "done" leads to the explorer. Any other answer, including the dry default, aborts, and
  // the table then expects release without explore.
  MftPassResult run() override {
    trace.push_back("mft");
    return take(mftAnswers, "abort") == "done" ? MftPassResult::explore : MftPassResult::abortAll;
  }

  // "close" sets no flag. The other three answers each leave one request in the state for the loop
  // to act on after the release.
  void explore(OuterLoopState& state) override {
    trace.push_back("explore");
    const std::string answer = take(explorerAnswers, "close");
    if (answer == "reload") state.sessionReloadRequested = true;
    if (answer == "detect") state.detectedPartition = makeVolume(false, 2048);
    if (answer == "repair") state.repairRequested = true;
  }

  void release() override { trace.push_back("release"); }

  // Joins the words with single spaces, so {"start", "mount"} becomes "start mount", the same form
  // as the table's expected traces.
  std::string traceText() const {
    std::string text;
    for (const std::string& word : trace) text += (text.empty() ? "" : " ") + word;
    return text;
  }

 private:
  // An empty script records a non-fatal failure with the trace so far and returns whenDry. Each
  // step's dry answer (exit, cancel, back, fail, abort, close) is one that ends or backs out of
  // the loop, so an over-long run still ends.
  std::string take(std::deque<std::string>& script, const char* whenDry) {
    if (script.empty()) {
      ADD_FAILURE() << "a step was run more often than scripted; trace so far: " << traceText();
      return whenDry;
    }
    std::string answer = script.front();
    script.pop_front();
    return answer;
  }

  // state.selected points at these members, so the fake must live until runOuterLoop returns.
  VolumeRecord volume_ = makeVolume(false, 4096);
  VolumeRecord emptyDisk_ = makeVolume(true, 0);
  bool passBegun_ = false;
  bool ignored_ = false;

};

// One table row: the test's name, the six scripts in the order the test copies them, and the
// expected space-joined trace.
struct LoopCase {
  const char* name;
  std::deque<std::string> start, search, results, mount, mft, explorer;
  const char* trace;
};

class OuterLoopTest : public testing::TestWithParam<LoopCase> {};

// Each row runs the loop once on a fresh state. The row passes only if the trace matches exactly
// and every script is used up.
TEST_P(OuterLoopTest, RunsTheStepsInOrder) {
  const LoopCase& row = GetParam();
  ScriptedSteps fake;
  fake.startAnswers = row.start;
  fake.searchAnswers = row.search;
  fake.resultsAnswers = row.results;
  fake.mountAnswers = row.mount;
  fake.mftAnswers = row.mft;
  fake.explorerAnswers = row.explorer;
  OuterLoopState state;

  runOuterLoop(fake.steps(), state);

  EXPECT_EQ(fake.traceText(), row.trace);
  // A leftover answer means the loop skipped a step the row expected, even when the trace happens
  // to match.
  for (const auto* script : {&fake.startAnswers, &fake.searchAnswers, &fake.resultsAnswers, &fake.mountAnswers,
                             &fake.mftAnswers, &fake.explorerAnswers}) {
    EXPECT_TRUE(script->empty()) << "a scripted answer was never asked for";
  }
}

// For example, "SearchAgainThenExploreThenBackToTheResults" runs as follows: deep, search ok,
// results again, search ok, results explore, mount fat, explore close, release, results back,
// start exit.
const LoopCase loopCases[] = {
    {"ExitAtOnce", {"exit"}, {}, {}, {}, {}, {}, "start"},
    {"VolumeIsExploredThenStartWindowAgain",
     {"volume", "exit"}, {}, {}, {"fat"}, {}, {"close"},
     "start mount explore release start"},
    {"NtfsReadsItsMftFirst",
     {"volume", "exit"}, {}, {}, {"ntfs"}, {"done"}, {"close"},
     "start mount mft explore release start"},
    {"AbortedMftPassOpensNoExplorer",
     {"volume", "exit"}, {}, {}, {"ntfs"}, {"abort"}, {},
     "start mount mft release start"},
    {"SessionLoadSkipsTheMftPass",
     {"session", "exit"}, {}, {}, {"ntfs"}, {}, {"close"},
     "start mount explore release start"},
    {"IgnoredStructuresSkipTheMftPass",
     {"volume", "exit"}, {}, {}, {"ntfs-no-structures"}, {}, {"close"},
     "start mount explore release start"},
    {"FailedMountStillReleasesTheSource",
     {"volume", "exit"}, {}, {}, {"fail"}, {}, {},
     "start mount release start"},
    {"EmptyWholeDiskGoesBackToTheStartWindow", {"emptyDisk", "exit"}, {}, {}, {}, {}, {}, "start start"},
    {"NoSelectionGoesBackToTheStartWindow", {"nothing", "exit"}, {}, {}, {}, {}, {}, "start start"},
    {"SourceMountedByTheStartWindowIsNotMountedAgain",
     {"mounted", "exit"}, {}, {}, {}, {}, {"close"},
     "start explore release start"},
    {"CancelledSearchGoesBackToTheStartWindow",
     {"deep", "exit"}, {"cancel"}, {}, {}, {}, {},
     "start search(deep) start"},
    {"FastSearchResultsClosed",
     {"fast", "exit"}, {"ok"}, {"back"}, {}, {}, {},
     "start search(fast) results start"},
    {"SearchAgainThenExploreThenBackToTheResults",
     {"deep", "exit"}, {"ok", "ok"}, {"again", "explore", "back"}, {"fat"}, {}, {"close"},
     "start search(deep) results search(deep) results mount explore release results start"},
    {"SessionReloadFromAnExplorerReachedThroughTheResults",
     {"deep", "exit"}, {"ok"}, {"explore"}, {"fat"}, {}, {"reload"},
     "start search(deep) results mount explore release start"},
    {"SessionReloadAfterARawScan",
     {"raw", "session", "exit"}, {}, {}, {"fat", "fat"}, {}, {"reload", "close"},
     "start mount explore release start mount explore release start"},
    {"DetectedPartitionAfterARawScanIsExploredAtOnce",
     {"raw", "exit"}, {}, {}, {"fat", "fat"}, {}, {"detect", "close"},
     "start mount explore release forget mount(detected) explore release start"},
    {"DetectedPartitionAfterASearchIsExploredWithoutTheResultsAgain",
     {"deep", "exit"}, {"ok"}, {"explore", "back"}, {"fat", "fat"}, {}, {"detect", "close"},
     "start search(deep) results mount explore release mount(detected) explore release results start"},
    {"DetectedPartitionThatFailsToMountIsNotTriedAgain",
     {"raw", "exit"}, {}, {}, {"fat", "fail"}, {}, {"detect"},
     "start mount explore release forget mount(detected) release start"},
    {"RepairFromTheExplorerRunsOnceTheSourceIsReleasedThenTheResultsShow",
     {"raw", "exit"}, {}, {"back"}, {"fat"}, {}, {"repair"},
     "start mount explore release repair results start"},
    {"PartitionOpenedAfterTheRepairIsExplored",
     {"raw", "exit"}, {}, {"explore"}, {"fat", "fat"}, {}, {"repair", "close"},
     "start mount explore release repair results mount explore release start"},
    {"RepairAfterASearchGoesBackToItsResultsAndCanSearchOn",
     {"deep", "exit"}, {"ok", "ok"}, {"explore", "again", "back"}, {"fat"}, {}, {"repair"},
     "start search(deep) results mount explore release repair results search(deep) results start"},
    {"DetectedPartitionAfterALoadedSessionKeepsTheSessionsFoundPartitions",
     {"sessionWithFoundPartitions", "exit"}, {}, {}, {"fat", "fat"}, {}, {"detect", "close"},
     "start mount explore release mount(detected) explore release start"},
    {"FoundPartitionsOfASessionAreNotKeptIntoTheNextPass",
     {"sessionWithFoundPartitions", "raw", "exit"}, {}, {}, {"fat", "fat", "fat"}, {}, {"close", "detect", "close"},
     "start mount explore release start mount explore release forget mount(detected) explore release start"},
    {"ForcedMountCountsForOneSourceOnly",
     {"mounted", "exit"}, {}, {}, {"fat"}, {}, {"detect", "close"},
     "start explore release forget mount(detected) explore release start"},
};

// Each instance takes its row's name, so names must stay unique and made only of letters, digits
// and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, OuterLoopTest, testing::ValuesIn(loopCases),
                         [](const testing::TestParamInfo<LoopCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace orvicel
