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
  // The pattern is not empty and at most maxPatternBytes long.
  SearchDataMatcher(const ContentPattern& pattern, const std::atomic<bool>& stop);

  // The bytes fed were the whole file: an occurrence at its very end is a
  // whole word when the byte before it allows. Call after the savers
  // passed the file on to its end.
  void endOfFile();
  // Whether the pattern occurred in the bytes fed since the file began
  // (restartFile).
  bool found() const { return found_; }
  // Bytes fed since the file began.
  std::uint64_t bytesFed() const { return bytesFed_; }

  bool stopRequested() const override;
  std::optional<std::uint64_t> perFileByteLimit() const override { return std::nullopt; }
  void restartFile() override;
  bool feed(std::span<const std::byte> bytes) override;

 private:
  // The pattern's first start at or after `from` among the first `starts`
  // starts of `data`; none when there is no such start.
  std::optional<std::size_t> findFrom(std::span<const std::uint8_t> data, std::size_t from, std::size_t starts) const;
  // Looks at the occurrences starting in [from, from + starts) of the text
  // `before` + `data` (`before` is the kept tail, `data` the new bytes; a
  // start is counted from the tail's first byte); the ones whose next
  // character lies past the text are judged only with `atEnd`.
  void judgeStarts(std::span<const std::uint8_t> text, std::size_t from, std::size_t starts, bool atFileStart,
                   bool atEnd);
  bool standsAlone(std::span<const std::uint8_t> text, std::size_t at, bool atFileStart) const;
  void keepTail(std::span<const std::uint8_t> chunk);

  ContentPattern pattern_;
  std::vector<char16_t> units_;  // UNICODE: the pattern as units
  std::size_t unitBytes_ = 1;    // 2 for UNICODE
  // Bytes that must follow an occurrence before it can be judged: one
  // character for whole words, none otherwise.
  std::size_t afterBytes_ = 0;
  const std::atomic<bool>& stop_;
  // The last bytes fed (at most the pattern, a character before and a
  // character after it): where occurrences that the next chunk completes
  // or judges begin. Starts before tailUndecided_ are judged.
  std::vector<std::uint8_t> tail_;
  std::size_t tailUndecided_ = 0;
  // A small copy of the tail and the next chunk's head, searched for the
  // occurrences that span the two.
  std::vector<std::uint8_t> seam_;
  std::uint64_t bytesFed_ = 0;
  bool found_ = false;
};

}  // namespace orvicel
