// `orvicel-driver thumbnail ...` and `orvicel-driver recover ... --miniatures`
// run orvicel-thumbnail beside the driver with the same words: only that
// program links FFmpeg.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "tests/driver/thumbnail_command.h"

namespace orvicel::test {

std::optional<int> runThumbnailCommand(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view command(argv[1]);
  const bool miniatures = command == "recover" && std::string_view(argv[argc - 1]) == "--miniatures";
  if (command != "thumbnail" && !miniatures) return std::nullopt;
  const std::string driver(argv[0]);
  const std::size_t slash = driver.rfind('/');
  const std::string program = (slash == std::string::npos ? std::string() : driver.substr(0, slash + 1)) + "orvicel-thumbnail";
  execv(program.c_str(), argv);
  std::fprintf(stderr, "orvicel-driver: %s cannot be run (thumbnails need FFmpeg, which this build may lack)\n",
               program.c_str());
  return 2;
}

}  // namespace orvicel::test
