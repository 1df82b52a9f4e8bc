// One piece of a file's data as the NTFS readers hand it out.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

struct DataPiece {
  // The file's bytes from the offset asked for, in the reader's buffer
  // (valid until its next read). Empty: the data ends there, or the device
  // was lost.
  std::span<const std::byte> bytes;
  std::uint64_t unreadableBytes = 0;  // of them, zeros in place of bytes the device failed
  bool zeros = false;                 // every byte is 0: a hole, not data read
  bool deviceLost = false;            // the wait for a disconnected device was ended
};

}  // namespace orvicel
