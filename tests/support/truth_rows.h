// The rows of a fixture's truth file (tests/fixtures/<name>.truth.tsv):
// path, size, SHA-256, state and kind of every file and folder the image
// was made with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel::test {

struct TruthRow {
  std::string path;  // "/Documents/Reports", from the volume's root
  std::uint64_t size = 0;
  std::string sha256;
  bool deleted = false;
  bool folder = false;
};

// The rows whose path starts with `prefix` ("p2:" for a partition of a
// disk image), without it.
std::vector<TruthRow> truthRows(std::string_view fixture, std::string_view prefix = {});

}  // namespace orvicel::test
