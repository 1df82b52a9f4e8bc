/*
 * Joins artist and title into one stem, with " - " only when both are present, and passes it to
 * setFoundName with the extension.
 */
#include "carving/formats/audio_video/song_names.h"

#include "carving/text/found_name.h"

namespace orvicel {

void setSongName(RawFoundName& out, std::u16string_view first, std::u16string_view second,
                 std::u16string_view extension) {
  std::u16string stem(first);
  if (!first.empty() && !second.empty()) stem += u" - ";
  stem += second;
  setFoundName(out, stem, extension);
}

}  // namespace orvicel
