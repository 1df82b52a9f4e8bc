// Every checker of every table over arbitrary bytes, sizes and geometry:
// none may read outside the head it is given, whatever the head's length.
#include <cstddef>
#include <cstdint>
#include <span>

#include "carving/checkers/content_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvicel;
  if (size < 8) return 0;
  const std::uint64_t fileSize = std::uint64_t{data[0]} | std::uint64_t{data[1]} << 8 | std::uint64_t{data[2]} << 16;
  const std::uint32_t sector = 512u << (data[3] % 4);
  const std::uint32_t cluster = sector << (data[4] % 8);
  const std::span<const std::uint8_t> head(data + 5, size - 5);
  const CheckerInput input{.head = head, .size = fileSize, .bytesPerSector = sector, .bytesPerCluster = cluster};
  for (const auto family : {fixedSignatureCheckers(), containerCheckers(), textCheckers()}) {
    for (const CheckerRow& row : family) {
      row.checker.start(input);
      endPatternHolds(row.checker.end, head, static_cast<std::size_t>(fileSize));
    }
  }
  return 0;
}
