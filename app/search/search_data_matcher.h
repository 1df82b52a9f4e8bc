// The content search's streaming matcher: the savers feed it a file's bytes
// chunk after chunk, in the file's order (fragments and holes included), and
// it tells whether the pattern occurs. A pattern that spans two chunks is
// found; the tail of the previous chunk kept for that is at most the
// pattern's length, so a chunk of any size (a hole of many megabytes fed as
// zeros) never overflows anything. Every occurrence is considered: with
// whole words, an occurrence inside a longer word does not hide a later one
// that stands alone.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/search/search_criteria.h"
#include "filesystems/filedata/content_matcher.h"

namespace orvicel {

class SearchDataMatcher : public ContentMatcher {
 public:
  // `stop` is the search's stop flag: once set, the file being read ends.
  SearchDataMatcher(const ContentPattern& pattern, const std::atomic<bool>& stop);

  // Before each file: no match yet, no previous chunk.
  void beginFile();
  // Whether the pattern occurred in the bytes fed since beginFile.
  bool found() const { return found_; }
  // Bytes fed since the file began (what was read of it).
  std::uint64_t bytesFed() const { return bytesFed_; }

  bool stopRequested() const override;
  std::optional<std::uint64_t> perFileByteLimit() const override { return std::nullopt; }
  void restartFile() override;
  bool feed(std::span<const std::byte> bytes) override;

 private:
  bool searchWindow(std::span<const std::uint8_t> window, std::size_t newBytesStart);
  bool occurrenceIsWholeWord(std::span<const std::uint8_t> window, std::size_t at) const;

  ContentPattern pattern_;
  std::vector<char16_t> units_;  // UNICODE: the pattern as units
  const std::atomic<bool>& stop_;
  // The last bytes of what was fed (fewer than the pattern plus one unit
  // of context), followed by the current chunk while it is searched.
  std::vector<std::uint8_t> window_;
  std::uint64_t bytesFed_ = 0;
  bool found_ = false;
};

}  // namespace orvicel
