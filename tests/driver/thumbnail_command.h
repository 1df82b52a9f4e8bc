// The driver's thumbnails, for checking preview bytes and video frames end
// to end on fixture images:
//
//   orvicel-driver thumbnail <image> <entry path or carved number> <out.bmp> [--size WxH]
//
// The entry is a file's path as `list` prints it ("/Videos/clip.mp4"), or
// a number N: the N-th carved file a deep scan of the volume finds (as
// `scan` lists them under "/RAW files"). A video gives a frame as the
// explorer's tiles do; a picture gives its preview bytes, decoded here by
// FFmpeg's picture decoders (the program hands them to its picture
// library). The box is 192 x 144 unless --size says otherwise. Prints one
// JSON line; exits 0 with the BMP written, 1 when the entry gives no
// thumbnail (nothing written), 2 for a wrong command line, an image that
// does not mount or an entry that is not there.
#pragma once

#include <optional>

namespace orvicel::test {

// The exit code, or nothing when the words are not this command.
std::optional<int> runThumbnailCommand(int argc, char** argv);

}  // namespace orvicel::test
