// Plain file contents for the platform tests, written and read through the
// standard library so that the code under test does not check itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace orvicel::test {

void writeFileContents(const std::filesystem::path& path, std::string_view contents);
std::string readFileContents(const std::filesystem::path& path);

inline std::span<const std::byte> asBytes(std::string_view text) { return std::as_bytes(std::span(text)); }

inline std::string asText(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace orvicel::test
