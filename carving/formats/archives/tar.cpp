#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "carving/formats/archives/archive_analysers.h"
#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/volume_clamp.h"
#include "core/text_copy.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;

constexpr std::uint64_t tarBlockBytes = 512;
// tar writes whole records of 20 blocks, zero-filled behind the archive's end.
constexpr std::uint64_t recordBytes = 20 * tarBlockBytes;
constexpr std::uint32_t mostTarHeaders = 1'000'000;
constexpr std::uint32_t tarReadAhead = 64u << 10;

bool isUstarHeader(Bytes block) { return archive_bytes::startsWith(block, 257, "ustar"); }

bool isZeroBlock(Bytes block) {
  return block.size() >= tarBlockBytes &&
         std::all_of(block.begin(), block.begin() + tarBlockBytes, [](std::uint8_t b) { return b == 0; });
}

// A numeric field: octal digits after optional spaces, or (GNU, for values
// octal cannot hold) base-256 when the first byte's high bit is set.
std::optional<std::uint64_t> numericField(Bytes field) {
  if (field.empty()) return std::nullopt;
  std::uint64_t value = 0;
  if ((field[0] & 0x80) != 0) {
    if ((field[0] & 0x40) != 0) return std::nullopt;  // negative
    for (std::size_t i = 1; i < field.size(); ++i) {
      if (value >> 55 != 0) return std::nullopt;
      value = value << 8 | field[i];
    }
    return value;
  }
  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '7'; ++at) {
    if (value >> 60 != 0) return std::nullopt;
    value = value << 3 | static_cast<std::uint64_t>(field[at] - '0');
  }
  return value;
}

class TarWalk {
 public:
  explicit TarWalk(RawAnalysis& analysis) : analysis_(analysis) {}

  RawSize run() {
    nameAfterFirstMember();
    if (!isUstarHeader(analysis_.unit)) return tarBlockBytes;
    while (true) {
      if (++analysis_.steps > mostTarHeaders) return clampToVolume(analysis_, position_ + tarBlockBytes);
      const Bytes header = blockAt(position_);
      if (!isUstarHeader(header)) return endOfArchive(header);
      const std::optional<std::uint64_t> size = numericField(header.subspan(124, 12));
      if (!size || *size > analysis_.reader.volumeBytes()) return clampToVolume(analysis_, position_ + tarBlockBytes);
      lastHeader_ = position_;
      position_ += tarBlockBytes + archive_bytes::roundUp(*size, tarBlockBytes);
    }
  }

 private:
  // The whole block at `position`, or none.
  Bytes blockAt(std::uint64_t position) {
    const Bytes block = readAhead(analysis_, position, tarBlockBytes, tarReadAhead);
    return block.size() == tarBlockBytes ? block : Bytes{};
  }

  // The walk met a block that is no header at position_. Two zero blocks
  // end an archive, and the zeros up to the end of tar's record belong to
  // it; anything else ends it with that block, as an estimate. Only the
  // members before the last header are then sure (a header followed each):
  // the last one's size may be the damage that led the walk astray.
  RawSize endOfArchive(Bytes block) {
    if (!isZeroBlock(block) || !isZeroBlock(blockAt(position_ + tarBlockBytes))) {
      analysis_.outcome.status = RawHitStatus::estimated;
      analysis_.outcome.skipBytes = lastHeader_ + tarBlockBytes;
      return clampToVolume(analysis_, position_ + (block.empty() ? 0 : tarBlockBytes));
    }
    std::uint64_t end = position_ + 2 * tarBlockBytes;
    const std::uint64_t recordEnd = archive_bytes::roundUp(end, recordBytes);
    while (end < recordEnd && isZeroBlock(blockAt(end))) end += tarBlockBytes;
    analysis_.outcome.status = RawHitStatus::verified;
    return clampToVolume(analysis_, end);
  }

  void nameAfterFirstMember() {
    std::array<char16_t, 101> name{};
    const std::size_t length = narrowToWideUntilSlash(archive_bytes::text(analysis_.unit, 0, 100), name);
    if (length == 0) return;
    std::u16string text(name.data(), length);
    text += u".tar";
    analysis_.outcome.foundName.assign(text);
  }

  RawAnalysis& analysis_;
  std::uint64_t position_ = 0;
  std::uint64_t lastHeader_ = 0;  // where the last header the walk took begins
};

}  // namespace

RawSize analyseTar(RawAnalysis& analysis) { return TarWalk(analysis).run(); }

}  // namespace orvicel
