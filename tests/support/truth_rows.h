// The rows of the fixtures' truth files (tests/fixtures/<name>.truth.tsv):
// one file or folder each, as the script that made the image wrote it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel::test {

struct TruthRow {
  std::string path;  // from the volume's root, '/'-separated, UTF-8
  std::uint64_t size = 0;
  std::string sha256;  // "-" when the content is not known
  bool deleted = false;
  bool folder = false;

  bool hasContent() const { return !folder && sha256 != "-"; }
};

// The rows whose path starts with `prefix` (a disk image's "p2:"), the
// prefix taken off; the header and '#' lines are passed over.
std::vector<TruthRow> truthRows(std::string_view fixture, std::string_view prefix = {});

}  // namespace orvicel::test
