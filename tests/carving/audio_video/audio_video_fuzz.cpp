// Every audio and video analyser on any bytes: the first byte chooses the
// unit size and where the scan buffer ends, the rest is the volume with the
// hit at its start. No analyser may crash, read outside what the reader hands
// out (the sanitizers watch), or answer a size past the volume's end. The
// name readers take the same bytes as a file's start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "carving/formats/audio_video/aac.h"
#include "carving/formats/audio_video/asf.h"
#include "carving/formats/audio_video/camera_video.h"
#include "carving/formats/audio_video/flac_tags.h"
#include "carving/formats/audio_video/flv.h"
#include "carving/formats/audio_video/iso_media.h"
#include "carving/formats/audio_video/matroska.h"
#include "carving/formats/audio_video/mp3.h"
#include "carving/formats/audio_video/mp4_tags.h"
#include "carving/formats/audio_video/mpeg_ps.h"
#include "carving/formats/audio_video/mpeg_ts.h"
#include "carving/formats/audio_video/mxf.h"
#include "carving/formats/audio_video/ogg.h"
#include "carving/formats/audio_video/riff.h"
#include "carving/formats/audio_video/sized_sound.h"
#include "carving/formats/audio_video/mp3.h"
#include "carving/formats/audio_video/mp4_tags.h"
#include "carving/formats/audio_video/ogg.h"
#include "carving/formats/audio_video/riff.h"
#include "carving/formats/audio_video/sized_sound.h"
#include "carving/reader/carve_reader.h"

namespace {

using namespace orvicel;

constexpr RawSizeAnalyser analysers[] = {
    &analyseWav, &analyseAvi, &analyseCdxa, &analyseMp3, &analyseIsoMedia, &analyseAiff, &analyseAu,
    &analyseOgg, &analyseAac, &analyseMatroska, &analyseFlv, &analyseAsf, &analyseMpegTs, &analyseMpegPs,
    &analyseMxf, &analyseBraw, &analyseR3d,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint32_t unitBytes = 512u << (data[0] % 4);
  const std::span<const std::uint8_t> volume(data + 1, size - 1);
  MemoryCarveSource source(volume, unitBytes);
  if (source.unitCount() == 0) return 0;
  const std::uint64_t volumeBytes = source.unitCount() * unitBytes;
  const std::uint64_t bufferUnits = std::min<std::uint64_t>(1 + (data[0] >> 2) % 8, source.unitCount());

  for (const RawSizeAnalyser analyser : analysers) {
    CarveReader reader(source);
    const auto buffer = volume.first(static_cast<std::size_t>(bufferUnits * unitBytes));
    reader.setScanBuffer(buffer, 0);
    RawAnalysis analysis{buffer, 0, reader, 0, {}};
    if (analyser(analysis) > volumeBytes) std::abort();
  }
  if (flacVorbisNames(volume).artist.size() > SongNames::longest) std::abort();
  if (mp4TagNames(volume).title.size() > SongNames::longest) std::abort();
  return 0;
}
