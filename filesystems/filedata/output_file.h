// Where the bytes of one recovered file go: a file of its own, its part of
// the join file (a recovery in join mode appends every file to one file),
// or a buffer in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/file.h"

namespace orvicel {

class OutputFile {
 public:
  OutputFile() = default;  // none

  // A file of its own, made at `path`; `times` are set when it is finished.
  static OutputFile own(platform::File file, std::u16string path, std::optional<platform::FileTimes> times);
  // The part of the join file from its present end on; none when the join
  // file is not open or its size cannot be known.
  static OutputFile partOf(platform::File& joinFile);

  bool isOpen() const { return join_ != nullptr || owned_.isOpen(); }
  bool isJoinFile() const { return join_ != nullptr; }
  // Where an own file was made; empty for the join file.
  const std::u16string& ownPath() const { return ownedPath_; }
  std::uint64_t bytesWritten() const { return position_ - start_; }

  // Appends; the system's error when it wrote less (a full disk).
  platform::SystemStatus write(std::span<const std::byte> data);
  // Drops what was written of this file and starts it again: an own file is
  // emptied, the join file is cut back to where this file began, so the
  // files joined before it stay.
  bool rewind();
  // An own file gets its times and is closed; the join file stays open for
  // the next file. False when setting the times or closing failed.
  bool finish();
  // What was written of this file is not to be mistaken for it: an own
  // file is closed and deleted, the join file cut back to where this file
  // began. False when that failed.
  bool discard();

 private:
  platform::File* target();

  platform::File owned_;
  std::u16string ownedPath_;
  platform::File* join_ = nullptr;
  std::uint64_t start_ = 0;
  std::uint64_t position_ = 0;
  std::optional<platform::FileTimes> times_;
};

// The memory output: bytes go to the buffer's front, never past its end.
class MemoryCursor {
 public:
  explicit MemoryCursor(std::span<std::byte> buffer) : buffer_(buffer) {}

  // False, with nothing written, when the data does not fit.
  bool write(std::span<const std::byte> data);
  void rewind() { used_ = 0; }
  std::size_t used() const { return used_; }

 private:
  std::span<std::byte> buffer_;
  std::size_t used_ = 0;
};

}  // namespace orvicel
