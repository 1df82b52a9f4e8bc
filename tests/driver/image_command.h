// orvicel-driver image <source> <target.img> [--start S] [--sectors N]
// [--skip once|cyclic|x2]: images the source's sectors from S on (N of
// them, or to its end) into the target as the program's imaging does,
// unreadable sectors as zeros; an existing target is continued. One JSON
// line at the end: how the job ended and its counters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "imaging/skip_rule.h"

namespace orvicel::test {

struct ImageRequest {
  std::string source;
  std::string target;
  std::uint64_t startSector = 0;
  std::uint64_t sectorCount = 0;  // 0: to the source's end
  std::optional<SkipMode> skip;   // skipping off when empty
};

// 0 when every sector was imaged, 1 when the job ended early or was
// refused, 2 without memory for the buffers.
int imageSource(const ImageRequest& request);

}  // namespace orvicel::test
