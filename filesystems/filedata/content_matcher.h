// The content search's side of file reading: while a search in the results
// runs, files are streamed to its matcher instead of being written. The
// search hands its matcher to the savers in their SavingContext.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

class ContentMatcher {
 public:
  virtual ~ContentMatcher() = default;
  // The user stopped the search: the current file ends at once.
  virtual bool stopRequested() const = 0;
  // The search reads at most this many bytes of a file.
  virtual std::optional<std::uint64_t> perFileByteLimit() const = 0;
  // A file starts (or starts again from its first byte): the count of
  // bytes fed goes back to 0.
  virtual void restartFile() = 0;
  // The next bytes of the file; false when the matcher has seen enough.
  virtual bool feed(std::span<const std::byte> bytes) = 0;
};

}  // namespace orvicel
