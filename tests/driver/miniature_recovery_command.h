// The driver's miniature recovery, for checking it end to end on fixture
// images:
//
//   orvicel-driver recover <image> <folder> --miniatures
//
// Recovers every file of the volume as `recover` does, but writes for
// each the picture the Miniatures view shows of it (miniature_saver.h),
// the drawn tiles and video frames decoded by FFmpeg. One JSON line per
// entry as `recover` prints them, with "miniature": the kind written; then
// a line of the counts. Exits 0, or 2 for a wrong command line or an image
// that does not mount.
#pragma once

#include <optional>

namespace orvicel::test {

// The exit code, or nothing when the words are not this command.
std::optional<int> runMiniatureRecoveryCommand(int argc, char** argv);

}  // namespace orvicel::test
