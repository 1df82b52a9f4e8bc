/*
 * Reads or replaces whole files in binary mode.
 */
#include "tests/support/file_bytes.h"

#include <fstream>
#include <iterator>

namespace orvicel::test {

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened leaves the stream failed, and that reads as no bytes.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool writeFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // flush returns the stream, whose state shows a failed open or write, so either gives false.
  return static_cast<bool>(out.flush());
}

}  // namespace orvicel::test
