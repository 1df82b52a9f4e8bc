/*
 * Tells whether a lower-cased extension names one of a fixed set of video types, by exact match
 * against a constant list.
 */
#include "app/video_thumbnails/video_extensions.h"

#include <algorithm>
#include <array>

namespace orvicel {
namespace {

constexpr std::array<std::string_view, 60> videoExtensions{
    "mp4", "m4v",  "mov",  "qt",   "webm", "mkv", "mk3d", "ts",   "m2ts", "mts",  "vob",  "ifo",
    "evob", "asf", "wmv",  "wtv",  "dvr-ms", "mxf", "gxf", "dv",  "dif",  "insv", "lrv",  "avi",
    "divx", "xvid", "amv", "mpeg", "mpg",  "mpe", "m1v",  "m2v",  "mpv",  "flv",  "f4v",  "f4p",
    "f4b",  "3gp",  "3g2", "rm",   "rmvb", "rv",  "nut",  "yuv",  "ivf",  "cine", "pva",  "thp",
    "v210", "vc1",  "wm",  "xmv",  "cpk",  "fli", "flc",  "bik",  "bk2",  "smk",  "seq",  "cmv"};

}  // namespace

bool isVideoExtension(std::string_view lowerCaseExtension) {
  // A linear, case-sensitive search; an empty string or one that keeps its dot matches nothing.
  return std::ranges::find(videoExtensions, lowerCaseExtension) != videoExtensions.end();
}

}  // namespace orvicel
