/*
 * Writes and reads whole files as raw bytes through std::fstream, throwing std::runtime_error
 * naming the path when either fails, so a broken fixture stops a test at once.
 */
#include "tests/platform/test_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orvicel::test {
namespace {

std::runtime_error fileFailure(std::string_view what, const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  // The path's UTF-8 bytes are copied one by one into the message, because std::u8string does not
  // convert to std::string.
  return std::runtime_error(std::string(what) + std::string(name.begin(), name.end()));
}

}  // namespace

void writeFileContents(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // A failed open also leaves the stream failed, so this one check covers both the open and the
  // write.
  if (!out) throw fileFailure("cannot write ", path);
}

std::string readFileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw fileFailure("cannot read ", path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace orvicel::test
