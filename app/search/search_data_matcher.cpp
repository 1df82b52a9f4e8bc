/*
 * Searches one file's bytes for the content pattern as they arrive chunk by chunk. feed first
 * searches a seam of the kept tail plus the new chunk's head, then the chunk, and keepTail keeps
 * only the bytes that undecided starts still need. findFrom picks the primitive by kind and case,
 * standsAlone is the whole-word test, and judgeStarts runs them until a start stands. restartFile
 * comes before each file; endOfFile after its last chunk judges the starts that waited for a next
 * character.
 */
#include "app/search/search_data_matcher.h"

#include <algorithm>
#include <cstring>

#include "core/case_tables.h"
#include "filesystems/search/pattern_search.h"

namespace orvicel {

namespace {

// The characters that end a word. Only white space: "cat." is not the
// whole word "cat", as users of the search have always found it.
bool isWordBreak(std::uint16_t character) {
  return character == u'\t' || character == u'\n' || character == u'\r' || character == u' ';
}

bool sameUnit(char16_t value, char16_t wanted, bool caseSensitive) {
  if (value == wanted) return true;
  if (caseSensitive) return false;
  const CaseTables& cases = caseTables();
  // Without case, the byte or unit matches either case form of the wanted one, so a pattern typed
  // in either case finds the other.
  return value == cases.upperUnit[wanted] || value == cases.lowerUnit[wanted];
}

bool sameByte(std::uint8_t value, std::uint8_t wanted, bool caseSensitive) {
  if (value == wanted) return true;
  if (caseSensitive) return false;
  const CaseTables& cases = caseTables();
  return value == cases.upperByte[wanted] || value == cases.lowerByte[wanted];
}

}  // namespace

SearchDataMatcher::SearchDataMatcher(const ContentPattern& pattern, const std::atomic<bool>& stop)
    : pattern_(pattern), stop_(stop) {
  // A pattern longer than maxPatternBytes is cut to that length, not refused.
  pattern_.bytes.resize(std::min(pattern_.bytes.size(), maxPatternBytes));
  // Bytes have no case.
  if (pattern_.kind == ContentKind::hex) pattern_.caseSensitive = true;
  if (pattern_.kind == ContentKind::unicode) {
    unitBytes_ = 2;
    // An odd UNICODE pattern loses its last byte so every unit is whole: bytes 0x41 0x00 0x42 give
    // the one unit 0x0041.
    pattern_.bytes.resize(pattern_.bytes.size() & ~std::size_t{1});
    for (std::size_t at = 0; at < pattern_.bytes.size(); at += 2) {
      units_.push_back(static_cast<char16_t>(pattern_.bytes[at] | pattern_.bytes[at + 1] << 8));
    }
  }
  // Whole words need one character after an occurrence: one byte, or two for UNICODE.
  if (pattern_.wholeWords) afterBytes_ = unitBytes_;
}

bool SearchDataMatcher::stopRequested() const { return stop_.load(std::memory_order_relaxed); }

void SearchDataMatcher::restartFile() {
  tail_.clear();
  tailUndecided_ = 0;
  bytesFed_ = 0;
  found_ = false;
}

std::optional<std::size_t> SearchDataMatcher::findFrom(std::span<const std::uint8_t> data, std::size_t from,
                                                       std::size_t starts) const {
  const std::size_t length = pattern_.bytes.size();
  if (from >= starts) return std::nullopt;
  // The primitives want one byte after the last start's occurrence, except
  // the case-insensitive 8-bit one; the last start of the data itself is
  // then compared here.
  const std::size_t span = starts - from - 1 + length;
  // Example: from 0, starts 3, length 4 give span 6, the bytes up to the end of start 2's
  // occurrence; when that end is the data's end, no byte follows for the primitive.
  const bool lastStartEndsData = starts - 1 + length == data.size();
  const std::uint8_t* at = data.data() + from;
  std::int64_t found = -1;
  if (pattern_.kind == ContentKind::unicode) {
    const auto units = static_cast<std::uint32_t>(units_.size());
    const auto searched = static_cast<std::uint32_t>(lastStartEndsData ? span : span + 1);
    found = pattern_.caseSensitive ? searchBytesW(at, searched, units_.data(), units)
                                   : findNoCaseW(at, searched, units_.data(), units);
    // The wide primitives' result is read as one-based here: 1 is an occurrence at `from`, 0 or
    // less none.
    if (found > 0) return from + static_cast<std::size_t>(found - 1);
  } else if (!pattern_.caseSensitive) {
    // findNoCase searches span bytes and covers every start itself, so nothing is compared after
    // it.
    found = findNoCase(at, static_cast<std::uint32_t>(span), pattern_.bytes.data(), static_cast<std::uint32_t>(length));
    if (found >= 0) return from + static_cast<std::size_t>(found);
    return std::nullopt;
  } else {
    const auto searched = static_cast<std::uint32_t>(lastStartEndsData ? span : span + 1);
    found = searchBytes(at, searched, pattern_.bytes.data(), static_cast<std::uint32_t>(length));
    if (found >= 0) return from + static_cast<std::size_t>(found);
  }
  // Otherwise the last start, left out of the searched bytes, is compared unit by unit.
  if (!lastStartEndsData) return std::nullopt;
  const std::size_t last = starts - 1;
  for (std::size_t k = 0; k < length; k += unitBytes_) {
    const bool same = unitBytes_ == 2
                          ? sameUnit(static_cast<char16_t>(data[last + k] | data[last + k + 1] << 8), units_[k / 2],
                                     pattern_.caseSensitive)
                          : sameByte(data[last + k], pattern_.bytes[k], pattern_.caseSensitive);
    if (!same) return std::nullopt;
  }
  return last;
}

bool SearchDataMatcher::standsAlone(std::span<const std::uint8_t> text, std::size_t at, bool atFileStart) const {
  const auto characterAt = [&](std::size_t offset) {
    return unitBytes_ == 2 ? static_cast<std::uint16_t>(text[offset] | text[offset + 1] << 8)
                           : std::uint16_t{text[offset]};
  };
  // With no character before it inside the text, an occurrence counts as preceded by a break only
  // at the file's start.
  const bool breakBefore = at < unitBytes_ ? atFileStart : isWordBreak(characterAt(at - unitBytes_));
  if (!breakBefore) return false;
  const std::size_t after = at + pattern_.bytes.size();
  // Past the text only when it is the end of the file.
  return after + unitBytes_ > text.size() || isWordBreak(characterAt(after));
}

void SearchDataMatcher::judgeStarts(std::span<const std::uint8_t> text, std::size_t from, std::size_t starts,
                                    bool atFileStart, bool atEnd) {
  const std::size_t length = pattern_.bytes.size();
  if (text.size() < length) return;
  const std::size_t needed = length + (atEnd ? 0 : afterBytes_);
  // Starts whose next character is not in the text yet wait unless atEnd. Example: text 10, length
  // 4, one byte after: starts capped at 6, so start 5 is the last judged, with byte 9 after it.
  starts = std::min(starts, text.size() >= needed ? text.size() - needed + 1 : 0);
  while (!found_) {
    const std::optional<std::size_t> at = findFrom(text, from, starts);
    if (!at) return;
    if (!pattern_.wholeWords || standsAlone(text, *at, atFileStart)) {
      found_ = true;
      return;
    }
    // An occurrence inside a longer word does not end the search; the next start is tried.
    from = *at + 1;
  }
}

bool SearchDataMatcher::feed(std::span<const std::byte> bytes) {
  // An empty pattern never matches, yet feed keeps asking for bytes.
  if (found_ || pattern_.bytes.empty()) return !found_;
  const std::span<const std::uint8_t> chunk(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const std::size_t length = pattern_.bytes.size();
  const std::size_t before = afterBytes_;  // whole words look one character back as far as forward
  const std::uint64_t tailOffset = bytesFed_ - tail_.size();
  if (!tail_.empty()) {
    // Occurrences that start in the tail, and those in the chunk whose
    // character before lies in the tail.
    const std::size_t head = std::min(chunk.size(), before + length + afterBytes_ - 1);
    // The head holds the first `before` chunk starts with their occurrence and next character:
    // before + length + afterBytes_ - 1 bytes, 5 for a 4-byte whole-word pattern.
    seam_.assign(tail_.begin(), tail_.end());
    seam_.insert(seam_.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(head));
    judgeStarts(seam_, tailUndecided_, tail_.size() + before, tailOffset == 0, false);
  }
  // The chunk's first `before` starts were judged in the seam, where their preceding character is
  // present.
  const std::size_t chunkFrom = tail_.empty() ? 0 : before;
  judgeStarts(chunk, chunkFrom, chunk.size(), bytesFed_ == 0, false);
  keepTail(chunk);
  return !found_;
}

void SearchDataMatcher::keepTail(std::span<const std::uint8_t> chunk) {
  const std::size_t length = pattern_.bytes.size();
  const std::uint64_t textStart = bytesFed_ - tail_.size();
  const std::uint64_t textEnd = bytesFed_ + chunk.size();
  // Every start before this one was judged.
  const std::uint64_t judgedBefore = std::max<std::uint64_t>(
      textStart + tailUndecided_, textEnd + 1 >= length + afterBytes_ ? textEnd + 1 - length - afterBytes_ : 0);
  // One character before the first undecided start is kept for the word test. Example: length 4,
  // whole words, empty tail, first chunk of 10 bytes: judgedBefore is max(0, 11 - 5) = 6, keepFrom
  // 5, so bytes 5 to 9 stay and tailUndecided_ is 1.
  const std::uint64_t keepFrom = std::max(textStart, judgedBefore >= afterBytes_ ? judgedBefore - afterBytes_ : 0);
  const auto keep = static_cast<std::size_t>(textEnd - keepFrom);
  if (keep <= chunk.size()) {
    tail_.assign(chunk.end() - static_cast<std::ptrdiff_t>(keep), chunk.end());
  } else {
    tail_.erase(tail_.begin(), tail_.end() - static_cast<std::ptrdiff_t>(keep - chunk.size()));
    tail_.insert(tail_.end(), chunk.begin(), chunk.end());
  }
  tailUndecided_ = static_cast<std::size_t>(judgedBefore - keepFrom);
  bytesFed_ = textEnd;
}

void SearchDataMatcher::endOfFile() {
  // Without whole words each start was judged when its bytes arrived; with them, the last starts
  // waited for a character that never came.
  if (found_ || afterBytes_ == 0 || tail_.empty()) return;
  // The tail begins the file when it holds every byte fed.
  judgeStarts(tail_, tailUndecided_, tail_.size(), bytesFed_ == tail_.size(), true);
}

}  // namespace orvicel
