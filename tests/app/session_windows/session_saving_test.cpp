/*
 * Drives SessionSaver through whole saves on a test machine where every path lies on E:, recording
 * in order what it tells its SessionSaveEvents. A save is started from the test thread and ends
 * with saveEnded, which wakes the test thread blocked in waitForEnd. Before that, suspending and
 * scanParked are heard, with steps counted in between. The tests cover parking and releasing a
 * live scan, a user pause kept in the saved trailer, refusal of overlapping saves, refusal of
 * output onto the source drive, and a file that cannot be created.
 */
#include "app/session_windows/session_saving.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <vector>

#include "app/language/ui_string_table.h"
#include "scan/session/session_restore.h"
#include "tests/app/session_windows/drive_e_machine.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// What the window and the explorer would hear, in order.
class RecordedSave final : public SessionSaveEvents {
 public:
  void suspending() override { record("suspending"); }
  void scanParked(SessionTrailer& trailer) override {
    // Samples the scan state at the moment of the call: true when the scan thread sits in its
    // pause or no scan runs, so the first test can check the scan had parked before this event.
    parkedWhenAsked = control != nullptr && (control->parkedInPause.load() || !control->scanRunning.load());
    // The explorer's position; savedCurrentCluster reads 4321 back from the file, showing that
    // what is set here reaches the saved trailer.
    trailer.currentCluster.set(4321);
    record("parked");
  }
  void step(SessionStep) override { ++steps; }
  void saveEnded(const SessionSaveEnd& saveEnd) override {
    // The end and the "ended" entry are stored under the same lock waitForEnd waits on, then the
    // waiter is woken; otherwise the waiter could miss the notification or read a half-written
    // end.
    const std::lock_guard guard(mutex_);
    end = saveEnd;
    calls.emplace_back("ended");
    ended_.notify_all();
  }
  SessionSaveEnd waitForEnd() {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakeups and a saveEnded that ran before the wait began.
    ended_.wait(lock, [&] { return !calls.empty() && calls.back() == "ended"; });
    return end;
  }

  // Set by a test so scanParked can check the scan; left null, parkedWhenAsked stays false.
  const ScanControl* control = nullptr;
  bool parkedWhenAsked = false;
  // Counted without the lock; the tests read it only after waitForEnd has returned.
  int steps = 0;
  std::vector<std::string> calls;
  SessionSaveEnd end;

 private:
  void record(const char* call) {
    const std::lock_guard guard(mutex_);
    calls.emplace_back(call);
  }
  std::mutex mutex_;
  std::condition_variable ended_;
};

// Filter 1 is the session filter, so a bare chosen name gets the session extension; the trailer
// starts empty.
SessionSaveRequest requestFor(const std::filesystem::path& chosen) {
  SessionSaveRequest request;
  request.chosenPath = test::toUtf16(chosen);
  request.filterIndex = 1;
  request.trailer = std::make_unique<SessionTrailer>();
  return request;
}

// Returns 0 when the file does not open or carries no trailer, so a missing file fails the
// comparison instead of crashing.
std::uint32_t savedCurrentCluster(const std::u16string& path) {
  const auto file = openSessionFile(path);
  if (!file) return 0;
  const SessionTrailerRead read = readSessionTrailer(*file);
  return read.trailer ? read.trailer->currentCluster.get() : 0;
}

// The explorer's side of a save: its exploration and saver, on a machine
// where every path lies on E:.
class SessionSaving : public ::testing::Test {
 protected:
  SessionSaveRefusal start(SessionSaveRequest request, RecordedSave& events) {
    // Every start uses this fixture's exploration, so the saver works on the same scan control the
    // tests drive.
    return saver.start(std::move(request), exploration, nullptr, machine, events);
  }
  SessionSaveRefusal start(const std::filesystem::path& chosen, RecordedSave& events) {
    return start(requestFor(chosen), events);
  }

  Exploration exploration;
  test::DriveEOnly machine;
  SessionSaver saver;  // last: its worker ends before the exploration goes
};

// A scan thread that runs until it is paused, parks, and ends when let go.
struct RunningScan {
  // The scan is marked started before its thread exists, so a save begun right after construction
  // already sees a running scan.
  explicit RunningScan(ScanControl& scanControl) : control(scanControl) {
    control.scanStarted();
    thread = std::async(std::launch::async, [this] {
      while (!control.pauseRequested.load()) std::this_thread::yield();
      // The result says whether the scan was let go; the future carries it so a test can tell a
      // release from an abort.
      const bool wentOn = control.waitWhilePaused();
      control.scanEnded();
      return wentOn;
    });
  }
  ScanControl& control;
  std::future<bool> thread;
};

TEST_F(SessionSaving, ARunningScanIsParkedForTheSaveAndGoesOnAfterIt) {
  test::ScratchFolder folder("session-saving-running");
  RunningScan scan(exploration.control);
  RecordedSave events;
  events.control = &exploration.control;
  // A bare name; the end path shows the extension being added.
  ASSERT_EQ(start(folder / "scan", events), SessionSaveRefusal::none);
  const SessionSaveEnd end = events.waitForEnd();
  EXPECT_EQ(end.result, SessionSaveResult::saved);
  EXPECT_EQ(end.path, test::toUtf16(folder / "scan.ovs"));
  // The scan was running, not paused by the user, so the saver releases it afterwards.
  EXPECT_FALSE(end.scanLeftPaused);
  EXPECT_TRUE(scan.thread.get()) << "the scan was let go, not aborted";
  EXPECT_TRUE(events.parkedWhenAsked);
  EXPECT_EQ(events.calls, (std::vector<std::string>{"suspending", "parked", "ended"}));
  EXPECT_GT(events.steps, 0);
  EXPECT_EQ(savedCurrentCluster(end.path), 4321u) << "what the explorer filled in once parked is saved";
  EXPECT_FALSE(saver.saving());
}

TEST_F(SessionSaving, AScanPausedByTheUserStaysPausedAndIsSavedAsPaused) {
  test::ScratchFolder folder("session-saving-paused");
  // A pause requested before the save is the user's: the saver must leave it set and write paused
  // = 1 into the trailer.
  exploration.control.requestPause();
  RecordedSave events;
  ASSERT_EQ(start(folder / "scan.ovs", events), SessionSaveRefusal::none);
  const SessionSaveEnd end = events.waitForEnd();
  EXPECT_TRUE(end.scanLeftPaused);
  EXPECT_TRUE(exploration.control.pauseRequested.load());
  const auto file = openSessionFile(end.path);
  ASSERT_TRUE(file);
  EXPECT_EQ(readSessionTrailer(*file).trailer->paused.get(), 1u);
}

TEST_F(SessionSaving, ASecondSaveWhileOneRunsIsRefused) {
  test::ScratchFolder folder("session-saving-twice");
  // A scan that has not parked yet holds the first save in its suspending step.
  exploration.control.scanStarted();
  RecordedSave first;
  RecordedSave second;
  ASSERT_EQ(start(folder / "a", first), SessionSaveRefusal::none);
  EXPECT_TRUE(saver.saving());
  // The refusal is immediate and reaches none of the second recorder's events.
  EXPECT_EQ(start(folder / "b", second), SessionSaveRefusal::anotherSaveInProgress);
  const SessionMessage message = sessionSaveRefusalMessage(SessionSaveRefusal::anotherSaveInProgress);
  EXPECT_EQ(message.text, std::u16string_view(uiStrings.szPleaseWaitSaving.data()));
  // Ending the scan lets the first save leave its suspending step and finish.
  exploration.control.scanEnded();
  EXPECT_EQ(first.waitForEnd().result, SessionSaveResult::saved);
  EXPECT_TRUE(second.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "b.ovs"));
  // Once the first has ended, the next save runs.
  EXPECT_EQ(start(folder / "b", second), SessionSaveRefusal::none);
  EXPECT_EQ(second.waitForEnd().result, SessionSaveResult::saved);
}

TEST_F(SessionSaving, ASaveThatWritesNoFileEndsAndSaysSo) {
  test::ScratchFolder folder("session-saving-missing");
  RecordedSave events;
  // The missing subfolder is not created, so no file can be, and the save ends as cannotCreate.
  ASSERT_EQ(start(folder / "missing" / "scan", events), SessionSaveRefusal::none);
  const SessionSaveEnd end = events.waitForEnd();
  EXPECT_EQ(end.result, SessionSaveResult::cannotCreate);
  EXPECT_FALSE(exploration.control.pauseRequested.load()) << "the scan goes on after a failed save too";
  EXPECT_EQ(sessionSaveFailureMessage(end).text, std::u16string_view(uiStrings.szSessionNotWritten.data()));
  // An end left at its defaults gives no failure text.
  EXPECT_TRUE(sessionSaveFailureMessage(SessionSaveEnd{}).text.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(SessionSaving, NoSessionIsWrittenOntoTheDriveBeingRecovered) {
  RecordedSave events;
  SessionSaveRequest request = requestFor("E:\\results\\scan");
  // The source letter equals the chosen path's drive, so the save is refused before any event is
  // sent.
  request.source.letter = u'E';
  EXPECT_EQ(start(std::move(request), events), SessionSaveRefusal::outputOnSource);
  EXPECT_FALSE(saver.saving()) << "a refused save leaves the saver free";
  EXPECT_TRUE(events.calls.empty());
  const SessionMessage message = sessionSaveRefusalMessage(SessionSaveRefusal::outputOnSource);
  EXPECT_EQ(message.text, u"You're  trying to write file on opened disk - action halted!");
  EXPECT_EQ(message.caption, u"Orvicel - overwrite protection");
}

}  // namespace
}  // namespace orvicel
