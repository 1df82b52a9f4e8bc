#include "carving/formats/audio_video/song_names.h"

namespace orvicel {

std::u16string songFileName(std::u16string_view first, std::u16string_view second, std::u16string_view extension) {
  if (first.empty() && second.empty()) return {};
  std::u16string name(first);
  if (!first.empty() && !second.empty()) name += u" - ";
  name += second;
  name += extension;
  return name;
}

}  // namespace orvicel
