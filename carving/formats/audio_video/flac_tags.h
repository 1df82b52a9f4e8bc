// The artist and title of a FLAC file, from the Vorbis comments among its
// metadata blocks; and the finisher that names a carved FLAC file by them.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"
#include "carving/formats/audio_video/song_names.h"

namespace orvicel {

// `bytes` is the start of the file ("fLaC" and its metadata blocks); blocks
// that do not lie wholly inside it are not read.
SongNames flacVorbisNames(std::span<const std::uint8_t> bytes);

// Names the entry "artist - title.flac" (or by the one known) when its tags
// say; a file without tags keeps its number name.
void finishFlac(RawFinishing& finishing);

}  // namespace orvicel
