// ID3v1 tags that lie inside the last frames of an MPEG audio file: a
// tagger that wrote the tag over the last 128 bytes of the audio instead of
// behind it, or a tag between two streams joined together. Audio bytes may
// read "TAG" by chance, so such a tag counts only where a real one can
// stand: ending exactly where a frame begins or where the file ends, with
// fields that read as text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"
#include "carving/formats/audio_video/song_names.h"

namespace orvicel {

// The last frame starts of a walk: enough of them to cover the searched
// bytes even with the shortest frames.
class RecentFrameStarts {
 public:
  void add(std::uint64_t position) { starts_[count_++ % starts_.size()] = position; }
  // The starts kept, in no order.
  std::span<const std::uint64_t> kept() const { return std::span(starts_).first(std::min(count_, starts_.size())); }

 private:
  std::array<std::uint64_t, 48> starts_{};
  std::size_t count_ = 0;
};

// How far before the file's end a tag is looked for.
inline constexpr std::uint32_t id3v1SearchBytes = 1024;

// Fills what is missing from a tag within the id3v1SearchBytes before
// `end` (the file's size) that ends at `end` or at one of `frameStarts`;
// the one nearest the end first. The size is not changed.
void readId3v1NamesBeforeEnd(RawAnalysis& analysis, std::uint64_t end, const RecentFrameStarts& frameStarts,
                             SongNames& names);

}  // namespace orvicel
