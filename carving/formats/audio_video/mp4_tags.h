// The artist and title of an MP4 or QuickTime movie: the "©ART" and "©nam"
// items of the iTunes-style list in its movie box (moov / udta / meta /
// ilst).
#pragma once

#include <cstdint>
#include <span>

#include "carving/formats/audio_video/song_names.h"

namespace orvicel {

// `movie` is the whole movie box, its header included.
SongNames mp4TagNames(std::span<const std::uint8_t> movie);

}  // namespace orvicel
