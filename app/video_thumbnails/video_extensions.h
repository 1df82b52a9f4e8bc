// Which entries are videos: the extensions the thumbnails decode a frame of.
#pragma once

#include <string_view>

namespace orvicel {

// Whether a lower-cased extension (without the dot) names a video type.
// Callers lower-case first: "MP4" is not one, "mp4" is.
bool isVideoExtension(std::string_view lowerCaseExtension);

}  // namespace orvicel
