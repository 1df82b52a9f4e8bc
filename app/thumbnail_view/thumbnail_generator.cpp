#include "app/thumbnail_view/thumbnail_generator.h"

#include <utility>

namespace orvicel {

namespace {

// How long the generator waits for work before it looks at the queue's
// state again.
constexpr std::chrono::milliseconds idleWait{200};

}  // namespace

ThumbnailGenerator::ThumbnailGenerator(std::shared_ptr<ThumbnailQueue> queue, std::shared_ptr<TilePictureMaker> maker,
                                       Settings settings, Deliver deliver)
    : queue_(std::move(queue)), maker_(std::move(maker)), settings_(settings), deliver_(std::move(deliver)) {
  thread_ = std::thread([this] { run(); });
}

ThumbnailGenerator::~ThumbnailGenerator() { stop(); }

void ThumbnailGenerator::stop() {
  queue_->close();
  if (thread_.joinable()) thread_.join();
}

void ThumbnailGenerator::run() {
  while (!queue_->closed()) {
    std::optional<ThumbnailJob> job = queue_->take(idleWait);
    if (!job) continue;
    if (job->preparation) {
      job->preparation(*job->stop);
      queue_->finished();
      continue;
    }
    std::shared_ptr<const TilePicture> picture;
    if (job->index < job->listing->size()) {
      picture = maker_->make(*job->listing, job->index, settings_.width, settings_.height, settings_.background,
                             *job->stop);
    }
    queue_->finished();
    // A picture nobody wants any more is not handed on.
    if (job->stop->load()) continue;
    deliver_(std::make_unique<ThumbnailResult>(ThumbnailResult{job->generation, job->index, std::move(picture)}));
  }
}

}  // namespace orvicel
