// A yes/no question handed from a worker to a window's thread. The worker
// posts the question and waits here; the window's thread asks the user and
// answers. A window that goes away withdraws: the question it never saw, and
// every later one, is answered No, so a worker never waits on a window that
// is gone.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

namespace orvicel {

class PendingAnswer {
 public:
  // Worker: waits for the answer to the question it posted and takes it.
  bool wait();
  // Window: the user's answer to the question waiting.
  void answer(bool yes);
  // Window, as it is destroyed: No to the question waiting and to all that
  // come later.
  void withdraw();

 private:
  std::mutex mutex_;
  std::condition_variable answered_;
  std::optional<bool> answer_;
  bool withdrawn_ = false;
};

}  // namespace orvicel
