// One worker thread that serves only the newest request: a request made
// while another waits replaces it, and the one under way learns through
// its flag that a newer one came, so that it may drop its result. Waits
// are bounded; a stop ends the thread after the request under way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orvicel {

class LatestRequestWorker {
 public:
  // `superseded` is set once a newer request (or the stop) came.
  using Request = std::function<void(const std::atomic<bool>& superseded)>;

  LatestRequestWorker();
  ~LatestRequestWorker();
  LatestRequestWorker(const LatestRequestWorker&) = delete;
  LatestRequestWorker& operator=(const LatestRequestWorker&) = delete;

  void submit(Request request);
  // Whether a request is being served now.
  bool busy() const { return busy_.load(); }
  void stop();

 private:
  void run();

  std::mutex lock_;
  std::condition_variable changed_;
  bool stopping_ = false;
  Request pending_;
  std::shared_ptr<std::atomic<bool>> underWaySuperseded_;
  std::atomic<bool> busy_{false};
  std::thread thread_;
};

}  // namespace orvicel
