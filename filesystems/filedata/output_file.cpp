/*
 * Implements the byte sinks. An own OutputFile writes through owned_; a join part writes into the
 * borrowed join file from the offset where that file ended; MemoryCursor copies into a fixed span.
 * position_ is the next write offset and start_ the part's origin, so rewind and discard cut the
 * join file back without touching files joined before.
 */
#include "filesystems/filedata/output_file.h"

#include <cstring>
#include <utility>

#include "platform/folders.h"

namespace orvicel {

OutputFile OutputFile::own(platform::File file, std::u16string path, std::optional<platform::FileTimes> times) {
  OutputFile output;
  output.owned_ = std::move(file);
  output.ownedPath_ = std::move(path);
  output.times_ = times;
  return output;
}

OutputFile OutputFile::partOf(platform::File& joinFile) {
  OutputFile output;
  if (!joinFile.isOpen()) return output;
  const auto size = joinFile.size();
  if (!size.ok()) return output;
  output.join_ = &joinFile;
  // start_ and position_ both start at the join file's end, so bytesWritten begins at 0.
  output.start_ = size.value();
  output.position_ = size.value();
  return output;
}

platform::File* OutputFile::target() {
  if (join_ != nullptr) return join_;
  return owned_.isOpen() ? &owned_ : nullptr;
}

platform::SystemStatus OutputFile::write(std::span<const std::byte> data) {
  platform::File* file = target();
  if (file == nullptr) return {platform::invalidArgumentError()};
  const platform::IoStatus status = file->writeAt(position_, data);
  // The position advances by what was transferred even on error, so bytesWritten counts a partial
  // write.
  position_ += status.transferred;
  if (!status.ok()) return {status.systemError};
  // A short write without an error still leaves the file incomplete.
  return status.transferred == data.size() ? platform::SystemStatus{} : platform::SystemStatus{platform::invalidArgumentError()};
}

bool OutputFile::rewind() {
  platform::File* file = target();
  if (file == nullptr) return false;
  position_ = start_;
  return file->setSize(start_).ok();
}

bool OutputFile::finish() {
  // The join file stays open for the next file, and an own file that is not open has nothing to
  // finish.
  if (join_ != nullptr || !owned_.isOpen()) return true;
  // Times are set before the close; the close is attempted even when setting them failed.
  const bool timesSet = !times_ || owned_.setTimes(*times_).ok();
  const bool closed = owned_.close().ok();
  return timesSet && closed;
}

bool OutputFile::discard() {
  if (join_ != nullptr) return rewind();
  if (!owned_.isOpen()) return true;
  const bool closed = owned_.close().ok();
  // The file is closed before removal, and removal is attempted even when the close failed.
  return platform::removeFile(ownedPath_).ok() && closed;
}

bool MemoryCursor::write(std::span<const std::byte> data) {
  // Compared against the remaining space, so used_ plus the size cannot overflow the buffer.
  if (data.size() > buffer_.size() - used_) return false;
  if (!data.empty()) std::memcpy(buffer_.data() + used_, data.data(), data.size());
  used_ += data.size();
  return true;
}

}  // namespace orvicel
