// The parts of File that are the same on every system. The sequential
// position is kept here rather than in the system's file pointer: a positioned
// ReadFile on Windows moves the file pointer, pread on posix does not.
#include "platform/file.h"

#include <utility>

namespace orvicel::platform {

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, closedHandle)), position_(std::exchange(other.position_, 0)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    (void)close();
    handle_ = std::exchange(other.handle_, closedHandle);
    position_ = std::exchange(other.position_, 0);
  }
  return *this;
}

File::~File() { (void)close(); }

IoStatus File::read(std::span<std::byte> buffer) {
  const IoStatus status = readAt(position_, buffer);
  position_ += status.transferred;
  return status;
}

IoStatus File::write(std::span<const std::byte> data) {
  const IoStatus status = writeAt(position_, data);
  position_ += status.transferred;
  return status;
}

}  // namespace orvicel::platform
