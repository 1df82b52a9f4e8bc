// The format checks over hostile bytes: they end, and what they say is
// consistent: nothing confirmed past the bytes or the size, a whole file
// only to its size, a break no earlier than what holds; the same for the
// bytes taken as a prefix of a larger file. The pictures' continuity
// decodes the same bytes: a break inside them, a mismatch that is a
// number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "recovery/reassembly/content_continuity.h"
#include "recovery/reassembly/format_order_checks.h"

namespace {

void expectConsistent(const orvicel::OrderVerdict& verdict, std::uint64_t available, std::uint64_t fileSize) {
  if (verdict.verified > fileSize) std::abort();
  if (verdict.complete && (verdict.verified != fileSize || verdict.broken)) std::abort();
  if (verdict.broken && verdict.failedAt < verdict.verified) std::abort();
  if (!verdict.complete && !verdict.broken && verdict.verified > available) std::abort();
  // A file whose size is not known is cut where its format ends: within
  // the bytes checked.
  if (verdict.endsAt > available) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  constexpr orvicel::OrderCheckFunction checks[] = {
      orvicel::checkPngOrder, orvicel::checkJpegOrder,       orvicel::checkZipOrder, orvicel::checkMp4Order,
      orvicel::checkOggOrder, orvicel::checkMpegAudioOrder, orvicel::checkAviOrder, orvicel::checkPdfOrder,
      orvicel::checkTextOrder};
  for (const orvicel::OrderCheckFunction check : checks) {
    expectConsistent(check(bytes, size), size, size);
    expectConsistent(check(bytes, std::uint64_t{size} * 2 + 512), size, std::uint64_t{size} * 2 + 512);
  }
  const orvicel::ContentContinuity& content = orvicel::jpegContinuity();
  if (const auto range = content.breakIn(bytes); range && (range->from > range->to || range->from > size)) std::abort();
  if (const auto probe = content.probe(bytes, size / 2)) {
    if (const auto mismatch = probe->mismatch(bytes); mismatch && !(*mismatch >= 0)) std::abort();
  }
  return 0;
}
