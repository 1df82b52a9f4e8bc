// Artist and title from the ID3 tags of an MPEG audio file: the ID3v2 tag in
// front of the frames (versions 2.2 to 2.4) and the ID3v1 tag behind them.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"
#include "carving/formats/audio_video/song_names.h"

namespace orvicel {

// Where the ID3v2 tag at the start of `head` ends (its header, body and, in
// version 2.4, a footer when the tag has one); 0 when `head` holds no tag of
// version 2.2 to 2.4.
std::uint64_t id3v2TagEnd(std::span<const std::uint8_t> head);

// Reads the artist and title frames of the ID3v2 tag at the hit's start,
// which ends at `tagEnd`; frames that are compressed or encrypted are
// passed over.
void readId3v2Names(RawAnalysis& analysis, std::uint64_t tagEnd, SongNames& names);

// Fills what is missing from an ID3v1 tag: `tag` starts with "TAG" (128
// bytes) or with "TAG+" (the 227-byte extended tag).
void readId3v1Names(std::span<const std::uint8_t> tag, SongNames& names);

}  // namespace orvicel
