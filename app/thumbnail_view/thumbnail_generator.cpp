/*
 * Starts a fixed pool of threads that take jobs from the shared queue until it is closed. A job
 * either runs a preparation step or asks the maker for the tile at its index in its listing.
 * Either way the queue is told the job finished. A tile is then delivered with its generation and
 * index unless its stop flag is set. stop closes the queue and joins every worker.
 */
#include "app/thumbnail_view/thumbnail_generator.h"

#include <algorithm>
#include <utility>

namespace orvicel {

namespace {

// How long the generator waits for work before it looks at the queue's
// state again.
constexpr std::chrono::milliseconds idleWait{200};

constexpr unsigned mostWorkers = 4;

}  // namespace

// For example, 0 cores gives 1 worker, 3 gives 3, and 8 gives 4.
unsigned thumbnailWorkerCount(unsigned cores) { return std::clamp(cores, 1u, mostWorkers); }

ThumbnailGenerator::ThumbnailGenerator(std::shared_ptr<ThumbnailQueue> queue, std::shared_ptr<TilePictureMaker> maker,
                                       Settings settings, Deliver deliver)
    : queue_(std::move(queue)), maker_(std::move(maker)), settings_(settings), deliver_(std::move(deliver)) {
  // A setting of zero still starts one worker, so queued jobs are served.
  const unsigned workers = std::max(settings_.workers, 1u);
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ThumbnailGenerator::~ThumbnailGenerator() { stop(); }

void ThumbnailGenerator::stop() {
  queue_->close();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

void ThumbnailGenerator::work() {
  while (!queue_->closed()) {
    // The timed take lets the loop notice a closed queue within idleWait even when no job comes.
    std::optional<ThumbnailJob> job = queue_->take(idleWait);
    if (!job) continue;
    if (job->preparation) {
      job->preparation(*job->stop);
      queue_->finished(*job);
      continue;
    }
    std::shared_ptr<const TilePicture> picture;
    // An index at or past the listing's size makes no picture, and a null picture is delivered.
    if (job->index < job->listing->size()) {
      picture = maker_->make(*job->listing, job->index, settings_.width, settings_.height, settings_.background,
                             *job->stop);
    }
    // The queue learns the job is done before the stop check, so a dropped result is still marked
    // finished.
    queue_->finished(*job);
    // A picture nobody wants any more is not handed on.
    if (job->stop->load()) continue;
    deliver_(std::make_unique<ThumbnailResult>(ThumbnailResult{job->generation, job->index, std::move(picture)}));
  }
}

}  // namespace orvicel
