// The imaging job's writer: one long-lived thread that writes the chunk it
// was handed while the job reads the next one. The hand-over holds one
// chunk at a time: handing over the next waits until the previous one is
// written, so with two buffers that alternate the buffer being read into is
// never the one being written, and the image is written strictly in order.
// The first failed write is kept; every later chunk is dropped, and the job
// stops at its next look.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "imaging/image_sink.h"

namespace orvicel {

class ImageChunkWriter {
 public:
  // `sectorBytes` turns sector numbers into image offsets; `writtenEnd`
  // receives the sector after the last one written, for the progress.
  ImageChunkWriter(ImageSink& sink, std::uint32_t sectorBytes, std::atomic<std::uint64_t>& writtenEnd);
  ~ImageChunkWriter();  // waits for the write in flight
  ImageChunkWriter(const ImageChunkWriter&) = delete;
  ImageChunkWriter& operator=(const ImageChunkWriter&) = delete;

  // Queues the sectors from `firstSector` on, whole sectors of `data`, once
  // the previous chunk is written. The bytes must stay untouched until the
  // next hand-over or waitIdle returns.
  void handOver(std::span<const std::byte> data, std::uint64_t firstSector);
  // Returns once every chunk handed over is written (or dropped).
  void waitIdle();
  // The system's error of the first write that failed.
  std::optional<std::uint32_t> failure() const;

 private:
  void run();

  ImageSink& sink_;
  const std::uint32_t sectorBytes_;
  std::atomic<std::uint64_t>& writtenEnd_;

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::span<const std::byte> pending_;
  std::uint64_t pendingSector_ = 0;
  bool busy_ = false;  // a chunk is handed over and not yet written
  bool stopping_ = false;
  std::optional<std::uint32_t> failure_;
  std::thread thread_;
};

}  // namespace orvicel
