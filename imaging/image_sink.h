// Where an imaging job's sectors go: the image file, or a recorder in tests
// (which also fails writes on demand).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file.h"
#include "platform/io_status.h"
#include "platform/system_result.h"

namespace orvicel {

class ImageSink {
 public:
  virtual ~ImageSink() = default;
  virtual platform::IoStatus writeAt(std::uint64_t offset, std::span<const std::byte> data) = 0;
  // Closes the image; an error a deferred write reveals only now is
  // reported here.
  virtual platform::SystemStatus finish() = 0;
};

class FileImageSink final : public ImageSink {
 public:
  explicit FileImageSink(platform::File file) : file_(std::move(file)) {}
  platform::IoStatus writeAt(std::uint64_t offset, std::span<const std::byte> data) override;
  platform::SystemStatus finish() override;

 private:
  platform::File file_;
};

}  // namespace orvicel
