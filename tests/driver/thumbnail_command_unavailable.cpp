// The driver's thumbnail command where FFmpeg is not built in (the 32-bit
// Linux build): the command is known, and says so.
#include <cstdio>
#include <string_view>

#include "tests/driver/thumbnail_command.h"

namespace orvicel::test {

std::optional<int> runThumbnailCommand(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != "thumbnail") return std::nullopt;
  std::fputs("orvicel-driver: thumbnails need FFmpeg, which this build has not\n", stderr);
  return 2;
}

}  // namespace orvicel::test
