// How the format of a file judges one order of its clusters: the bytes that
// order gives are checked as the format lays them out (chunk and page
// CRCs, member CRCs, offset tables, entropy-coded data, frame chains), and
// the check says how far they hold, whether they break, and whether the
// whole file holds to its size. A check is a pure function over the bytes
// assembled so far; those bytes may stop before the file's size.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvicel {

struct OrderVerdict {
  // The bytes from the start the format confirms.
  std::uint64_t verified = 0;
  // With broken: the bytes from `verified` on are not this file's; the
  // break showed by `failedAt` (at least `verified`), so the wrong cluster
  // lies between the two.
  std::uint64_t failedAt = 0;
  bool broken = false;
  // Every byte up to the file's size is confirmed.
  bool complete = false;
  // Where the format's own end lies (its last byte's next), once the
  // bytes confirmed reach it; 0 before. A file may go on past such an
  // end (a chained Ogg file): with a break after it, what lies before
  // it still holds.
  std::uint64_t endsAt = 0;

  static OrderVerdict holds(std::uint64_t verified) { return {.verified = verified}; }
  // Confirmed up to the format's own end mark, short of the size given.
  static OrderVerdict endsBefore(std::uint64_t end) { return {.verified = end, .endsAt = end}; }
  // A break after the format's end mark at `end` (0: none seen; the bytes
  // up to it confirmed) leaves the file whole up to it where the file's
  // size is not known.
  OrderVerdict endingAt(std::uint64_t end) const {
    OrderVerdict verdict = *this;
    verdict.endsAt = end;
    return verdict;
  }
  static OrderVerdict breaks(std::uint64_t verified, std::uint64_t failedAt) {
    return {.verified = verified, .failedAt = failedAt < verified ? verified : failedAt, .broken = true, .endsAt = 0};
  }
  static OrderVerdict whole(std::uint64_t size) { return {.verified = size, .complete = true, .endsAt = size}; }
};

using OrderCheckFunction = OrderVerdict (*)(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);

// Whether a cluster may hold the middle of such a file at all, judged from
// its bytes alone: a cheap test that keeps the search from spending its
// candidates on clusters of other kinds of data.
using ContinuationTest = bool (*)(std::span<const std::uint8_t> cluster);

// How much a check's "complete" is worth.
enum class CheckStrength : std::uint8_t {
  // Nothing in the format to check (BMP, raw sound): the clusters other
  // entries claim alone decide the order.
  none,
  // A plausibility test (text against noise): two orders may both pass,
  // so an order is taken only when it is the one that passes.
  weak,
  // CRCs, offset tables or decoded data that foreign bytes fail.
  structural,
};

// Bytes a file of the format ends with, `fromEnd` bytes before its end:
// the cluster that holds them at that place may be the file's last.
struct EndMark {
  std::span<const std::uint8_t> bytes;
  std::uint32_t fromEnd = 0;
};

class ContentContinuity;

struct OrderCheck {
  OrderCheckFunction check = nullptr;
  CheckStrength strength = CheckStrength::none;
  // None: any cluster may continue the file.
  ContinuationTest mayContinue = nullptr;
  // Empty: the format's end says nothing.
  EndMark endMark;
  // None: the content says nothing beyond the check.
  const ContentContinuity* continuity = nullptr;
  // The check finds where the format ends (OrderVerdict::endsAt) from the
  // bytes alone: a file whose size is not known can be checked.
  bool endsItself = false;
};

// The check of a file by its name's extension (case ignored); strength
// none for extensions no check knows.
OrderCheck orderCheckFor(std::u16string_view fileName);

}  // namespace orvicel
