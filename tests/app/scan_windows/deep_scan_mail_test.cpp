/*
 * Tests DeepScanMail and PendingAnswer, which pass data between a deep-scan worker and its window.
 * putProgress and putPartitionMet return true only when no message is already on its way, so the
 * worker posts once and later values wait until the window takes them. takeProgress returns the
 * newest progress, and takePartitionsMet returns every volume met, in order. keepPosition stores a
 * scan position that position() reads back. PendingAnswer blocks a worker in wait() until the
 * window answers or withdraws, and after a withdrawal every later wait returns false.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "app/scan_windows/deep_scan_mail.h"

namespace orvicel {
namespace {

// Fills only the four fields that expectSame compares.
DeepScanProgress mailedProgress(std::uint32_t percent, std::uint64_t bytes, std::uint64_t lost, std::uint64_t raw) {
  DeepScanProgress progress;
  progress.percent = percent;
  progress.bytesPassed = bytes;
  progress.lostCount = lost;
  progress.rawCount = raw;
  return progress;
}

// Each field is checked on its own, so a failure names the field that differs.
void expectSame(const DeepScanProgress& a, const DeepScanProgress& b) {
  EXPECT_EQ(a.percent, b.percent);
  EXPECT_EQ(a.bytesPassed, b.bytesPassed);
  EXPECT_EQ(a.lostCount, b.lostCount);
  EXPECT_EQ(a.rawCount, b.rawCount);
}

TEST(DeepScanMail, OneMessageCarriesTheNewestProgress) {
  DeepScanMail mail;
  EXPECT_TRUE(mail.putProgress(mailedProgress(1, 10, 1, 2)));
  EXPECT_FALSE(mail.putProgress(mailedProgress(2, 20, 3, 4)));  // a message is on its way
  // The take returns the second put, not the first: the newer progress replaced the one that was
  // waiting.
  expectSame(mail.takeProgress(), mailedProgress(2, 20, 3, 4));
  EXPECT_TRUE(mail.putProgress(mailedProgress(3, 30, 5, 6)));  // taken: the next one tells again
  expectSame(mail.takeProgress(), mailedProgress(3, 30, 5, 6));
}

TEST(DeepScanMail, KeepsTheLastPosition) {
  DeepScanMail mail;
  // A fresh mail reports cluster 0 before any position is kept.
  EXPECT_EQ(mail.position().currentCluster, 0u);
  DeepScanPosition position;
  position.freeClustersDone = 5;
  position.currentCluster = 9;
  position.clustersPassed = 7;
  position.nextSector = 100;
  mail.keepPosition(position);
  const DeepScanPosition kept = mail.position();
  EXPECT_EQ(kept.freeClustersDone, 5u);
  EXPECT_EQ(kept.currentCluster, 9u);
  EXPECT_EQ(kept.clustersPassed, 7u);
  EXPECT_EQ(kept.nextSector, 100u);
}

TEST(DeepScanMail, VolumesMetWaitForTheWindowBehindOneMessage) {
  DeepScanMail mail;
  VolumeRecord first;
  first.startSector.set(2048);
  VolumeRecord second;
  second.startSector.set(71680);
  EXPECT_TRUE(mail.putPartitionMet(first)) << "the window is told";
  EXPECT_FALSE(mail.putPartitionMet(second)) << "the message on its way covers it";
  // Both volumes waited behind the first message, and the take returns them in the order they were
  // met, 2048 then 71680.
  const std::vector<VolumeRecord> taken = mail.takePartitionsMet();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].startSector.get(), 2048u);
  EXPECT_EQ(taken[1].startSector.get(), 71680u);
  // A take empties the list, so a second take right after it finds nothing.
  EXPECT_TRUE(mail.takePartitionsMet().empty());
  EXPECT_TRUE(mail.putPartitionMet(first)) << "after the take, the window is told again";
}

TEST(PendingAnswer, TheWaitingWorkerGetsTheWindowsAnswerOnce) {
  PendingAnswer answer;
  // The same PendingAnswer serves both rounds, so an answer does not stick: the second wait blocks
  // again and returns false.
  for (const bool yes : {true, false}) {
    std::future<bool> worker = std::async(std::launch::async, [&] { return answer.wait(); });
    // No result within 20 ms shows that wait() blocks until the answer is given.
    EXPECT_EQ(worker.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    answer.answer(yes);
    EXPECT_EQ(worker.get(), yes);
  }
}

TEST(PendingAnswer, AWithdrawnWindowAnswersNoNowAndLater) {
  PendingAnswer answer;
  std::future<bool> worker = std::async(std::launch::async, [&] { return answer.wait(); });
  // The withdrawal may land before or after the worker enters wait; the test expects false either
  // way.
  answer.withdraw();
  EXPECT_FALSE(worker.get());
  answer.answer(true);  // a late answer changes nothing
  EXPECT_FALSE(answer.wait());
}

}  // namespace
}  // namespace orvicel
