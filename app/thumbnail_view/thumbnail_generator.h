// The thread that makes the pictures of the Miniatures view: it takes the
// items the view wants from its queue one at a time, makes each picture
// through the maker and hands the result to `deliver` (which posts it to
// the window; a result is never sent, so the window's thread is never
// waited for). Results for items the view stopped wanting are dropped.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "app/thumbnail_view/thumbnail_queue.h"
#include "app/thumbnail_view/tile_picture_maker.h"

namespace orvicel {

struct ThumbnailResult {
  std::uint64_t generation = 0;
  std::uint32_t index = 0;
  std::shared_ptr<const TilePicture> picture;  // null: no picture can be made
};

class ThumbnailGenerator {
 public:
  struct Settings {
    int width = 192;
    int height = 144;
    std::uint32_t background = 0xFFFFFF;
  };
  // `deliver` takes each result; false when it could not pass it on (the
  // window is gone): the generator then frees it.
  using Deliver = std::function<bool(std::unique_ptr<ThumbnailResult>)>;

  ThumbnailGenerator(std::shared_ptr<ThumbnailQueue> queue, std::shared_ptr<TilePictureMaker> maker, Settings settings,
                     Deliver deliver);
  ~ThumbnailGenerator();
  ThumbnailGenerator(const ThumbnailGenerator&) = delete;
  ThumbnailGenerator& operator=(const ThumbnailGenerator&) = delete;

  // Closes the queue and waits for the thread to end. A picture under way
  // is told to stop; the maker's reads are bounded, so the wait is too.
  void stop();

 private:
  void run();

  std::shared_ptr<ThumbnailQueue> queue_;
  std::shared_ptr<TilePictureMaker> maker_;
  Settings settings_;
  Deliver deliver_;
  std::thread thread_;
};

}  // namespace orvicel
