#include "carving/formats/audio_video/iso_media.h"

#include <string_view>

#include "carving/formats/audio_video/iso_boxes.h"
#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"
#include "carving/formats/audio_video/mp4_tags.h"
#include "carving/reader/pattern_across_units.h"
#include "carving/types/catalogue.h"
#include "carving/types/type_indexes.h"

namespace orvicel {

namespace {

using media::hasTextAt;

constexpr std::uint32_t largestFileTypeBox = 65'535;
constexpr std::uint64_t smallestIsoMedia = 1'024;
// Movie boxes up to this size are read for their tags.
constexpr std::uint64_t largestNamedMovie = 0xFF000;
// An Insta360 camera writes its own trailer behind the movie's boxes, ending
// in this text.
constexpr std::string_view insta360TrailerEnd = "8db42d694ccc418790edff439fe026bf";
constexpr std::uint64_t insta360TrailerSearch = 32ull << 20;

RawTypeIndex typeByBrand(std::span<const std::uint8_t> head) {
  if (!hasTextAt(head, 4, "ftyp")) return noRawType;
  if (hasTextAt(head, 8, "M4A ")) return raw_type::m4a;
  if (hasTextAt(head, 8, "avc1") && hasTextAt(head, 16, "avc1")) return raw_type::insvMp4;
  if (hasTextAt(head, 8, "3g2a") && hasTextAt(head, 16, "3g2a")) return raw_type::threeG2;
  return noRawType;
}

// The Insta360 trailer behind `end`, when there is one: the file then ends
// with it.
void takeInsta360Trailer(RawAnalysis& analysis, std::uint64_t& end) {
  const std::string_view text = insta360TrailerEnd;
  const std::span<const std::uint8_t> pattern(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (end >= media::bytesToVolumeEnd(analysis)) return;
  const PatternSearchResult found = findPatternAcrossUnits(analysis.reader, pattern, analysis.hitOffset + end,
                                                           insta360TrailerSearch, analysis.steps, {});
  if (!found.found()) return;
  analysis.outcome.refinedType = raw_type::insv;
  end += found.distance + pattern.size();
}

// "title - artist" and the refined type's extension, from the movie box when
// it is small enough to read whole. A file of the plain type keeps no name.
void nameFromMovieTags(RawAnalysis& analysis, const iso::BoxWalk& walk) {
  if (analysis.outcome.refinedType == noRawType) return;
  const RawFileType* type = findRawType(analysis.outcome.refinedType);
  if (type == nullptr || walk.movieBytes == 0 || walk.movieBytes >= largestNamedMovie) return;
  const auto movie = media::readAt(analysis, walk.movieOffset, static_cast<std::uint32_t>(walk.movieBytes));
  if (movie.size() < walk.movieBytes) return;
  const SongNames names = mp4TagNames(movie.first(static_cast<std::size_t>(walk.movieBytes)));
  setSongName(analysis.outcome.foundName, names.title, names.artist, type->extension.wide());
}

}  // namespace

RawSize analyseIsoMedia(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  const iso::Box first = iso::boxAt(head);
  if (first.size == 0) return rawSizeRejected;
  // Text in place of the size: a document that mentions a movie box.
  if (first.isMovie && media::isPlausibleTag4(head, 0)) return rawSizeRejected;
  if (first.isFileType && first.size > largestFileTypeBox) return rawSizeRejected;
  analysis.outcome.refinedType = typeByBrand(head);

  const iso::BoxWalk walk = iso::walkTopLevelBoxes(analysis);
  std::uint64_t position = walk.end;
  nameFromMovieTags(analysis, walk);
  if (analysis.outcome.refinedType == raw_type::insvMp4) takeInsta360Trailer(analysis, position);

  analysis.outcome.status = RawHitStatus::estimated;
  return position > smallestIsoMedia ? media::sizeWithinVolume(analysis, position) : rawSizeRejected;
}

}  // namespace orvicel
