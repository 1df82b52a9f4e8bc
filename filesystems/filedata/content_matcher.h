// The content search's side of file reading: while a search in the results
// runs, files are streamed to its matcher instead of being written. The
// search installs its matcher; the default is a search that never runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orvicel {

class ContentMatcher {
 public:
  virtual ~ContentMatcher() = default;
  virtual bool active() const { return false; }
  // The user stopped the search: the current file ends at once.
  virtual bool stopRequested() const { return false; }
  // The search reads at most this many bytes of a file.
  virtual std::optional<std::uint64_t> perFileByteLimit() const { return std::nullopt; }
  // A file starts (or starts again from its first byte): the count of
  // bytes fed goes back to 0.
  virtual void restartFile() {}
  // The next bytes of the file; false when the matcher has seen enough.
  virtual bool feed(std::span<const std::byte> /*bytes*/) { return true; }
};

ContentMatcher* setContentMatcher(ContentMatcher* matcher);  // null: the default
ContentMatcher& contentMatcher();

}  // namespace orvicel
